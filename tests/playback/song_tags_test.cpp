// The tags of a rendered file: the title, or the file's name for a song without one; the
// software as given; the sample names as the comment.
#include "playback/song_tags.h"

#include <gtest/gtest.h>

#include "playback/song_check.h"
#include "tests/import/mod_builder.h"
#include "tests/player/module_builder.h"

namespace playback {
namespace {

import::ImportedSong checked(const std::vector<uint8_t>& bytes){
    auto song = checked_song(bytes, 22050);
EXPECT_TRUE(song) << song.error().message;
// A module that fails the check is reported above and gives an empty song, so the caller can go on
// without reading a missing value.
return song ? *song : import::ImportedSong{};
}  // namespace

import::ImportedSong dsm_song(const std::string& title,
                              const std::vector<std::string>& names){test_module::ModuleBuilder b;
b.title = title;
for (const std::string& name : names) {
    // The names are what the tests are after; the 64 bytes of sound only make each one a real
    // sample.
    b.add_sample({.data = test_module::ramp(64), .name = name});
}
return checked(b.build());
}  // namespace playback

TEST(SongTags, TheTitleIsTheModulesOrTheFilesName) {
    // A title is trimmed, and one that is blank after that gives way to the file's name without
    // its directory and last extension, so "songs/deep.space.dsm" gives "deep.space". Control
    // bytes and bytes that are not valid UTF-8 become question marks one by one, in titles and
    // file names alike.
    const struct {
        std::string title, file_name, expected;
    } cases[] = {
        {"Starfield Nights", "songs/other.dsm", "Starfield Nights"},
        {"  padded  ", "songs/other.dsm", "padded"},
        {"", "songs/deep.space.dsm", "deep.space"},
        {"    ", "/music/tune.dsm", "tune"},
        {"", "tune", "tune"},
        {"", "", ""},
        {"tit\x01le", "", "tit?le"},
        {"Caf\xC3\xA9 \xE2\x99\xAA", "", "Caf\xC3\xA9 \xE2\x99\xAA"},  // UTF-8 stays
        {"Caf\xE9 \xFE", "", "Caf? ?"},                                // other bytes do not
        {"", "songs/caf\xE9.dsm", "caf?"},
    };
    for (const auto& c : cases) {
        const host::SoundTags tags = song_tags(dsm_song(c.title, {"x"}), c.file_name, "me 1.0");
        EXPECT_EQ(tags.title, c.expected) << "title \"" << c.title << "\", file " << c.file_name;
        EXPECT_EQ(tags.software, "me 1.0");
    }
}

TEST(SongTags, TheCommentHoldsTheSampleNamesOneALine) {
    // Spaces are cut from the end of a name but kept at its start, where they may indent a
    // message. Two blank names between two lines give three line breaks in a row. A tab counts as
    // a control byte and becomes a question mark.
    const struct {
        std::vector<std::string> names;
        std::string expected;
    } cases[] = {
        {{"kick", "snare"}, "kick\nsnare"},
        {{""}, ""},
        {{"", "  ", ""}, ""},
        // Blank names between others space out a message; before and after it they do not.
        {{"", " ", "Hello there   ", "", "", "  from me", "", ""}, "Hello there\n\n\n  from me"},
        {{"bell\x07", "tab\there"}, "bell?\ntab?here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(song_tags(dsm_song("t", c.names), "", "").comment, c.expected)
            << ::testing::PrintToString(c.names);
    }
}

TEST(SongTags, AModGivesItsOwnTitleAndSampleNames) {
    test_mod::ModBuilder b;
    b.title = "mod title";
    b.samples.push_back({.data = std::vector<int8_t>(64, 20), .name = "greetings to"});
    // A blank slot between two named ones keeps its empty line in the comment, and a sample
    // without data still gives its name. The slots after the third are blank and add nothing.
    b.samples.push_back({.data = {}, .name = ""});
    b.samples.push_back({.data = {}, .name = "  everyone  "});
    const host::SoundTags tags = song_tags(checked(b.build()), "x.mod", "s");
    EXPECT_EQ(tags.title, "mod title");
    EXPECT_EQ(tags.comment, "greetings to\n\n  everyone");

    b.title = "";
    EXPECT_EQ(song_tags(checked(b.build()), "dir/x.mod", "s").title, "x");
}

TEST(SongTags, AModuleCutShortGivesWhatItHasAndReadsNothingPastItsEnd) {
    std::vector<uint8_t> bytes = test_module::ModuleBuilder{}.build();
    for (const size_t length : {size_t(0), size_t(20), size_t(40), size_t(177), bytes.size() - 1}) {
        // The song is put together by hand because checked() expects a complete module. The vector
        // holds just `length` bytes, so nothing of the module lies behind the cut.
        const import::ImportedSong song{.dsm = {bytes.begin(), bytes.begin() + ptrdiff_t(length)}};
        const host::SoundTags tags = song_tags(song, "cut.dsm", "s");
        // The title starts at byte 4, so a cut at 20 leaves 16 bytes, enough for all of "test
        // module". With length 0 the subtraction would wrap around, so the condition comes first
        // and expects the file's name.
        EXPECT_EQ(tags.title, length > 4 ? std::string("test module").substr(0, length - 4) : "cut")
            << length;
    }
}

}  // namespace
}  // namespace playback
