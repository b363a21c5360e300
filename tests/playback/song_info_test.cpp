// What the players show of a song: its header, length and patterns, and the shared texts.
#include "playback/song_info.h"

#include <gtest/gtest.h>

#include "playback/song_check.h"
#include "tests/import/mod_builder.h"
#include "tests/player/module_builder.h"

namespace playback {
namespace {

using test_module::fx;

// 64 rows at speed 6 and tempo 125: 384 ticks of 441 samples at 22,050 Hz, 7.68 s.
constexpr double kPassSeconds = 64 * 6 * 441 / 22050.0;

import::ImportedSong checked(const std::vector<uint8_t>& bytes){
    // DSM and MOD bytes both come through here, so the tests can hand either builder's module to
    // read_song_info.
    auto song = checked_song(bytes, 22050);
EXPECT_TRUE(song) << song.error().message;
return *song;
}  // namespace

std::vector<uint8_t> two_channel_song() {
    test_module::ModuleBuilder b;
    b.channels = 2;
    // The control byte in the title is there to be replaced: the title must read back as "tit?le".
    b.title = "tit\x01le";
    const uint8_t s = b.add_sample({.data = test_module::ramp(64), .name = "kick"});
    // This cell fills every field, while the next one has only a note. Notes count from 1 at C-0,
    // twelve to an octave: 25 is 24 semitones up, C-2, and 38 is 37 up, C#3.
    b.event(0, 0, 0, {.note = 25, .instrument = s, .volume = 40, .effect = fx(0xA, 0x0F)});
    b.event(0, 1, 1, {.note = 38});
    return b.build();
}

TEST(SongInfo, ReadsTheHeaderTheLengthAndThePatterns) {
    const auto info = read_song_info(checked(two_channel_song()), 22050, std::nullopt);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_EQ(info->title, "tit?le");
    EXPECT_EQ(info->format, "DSM");
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sample_names, std::vector<std::string>{"kick"});
    // Without a repeat count the length is that of one pass; the count of 2 below doubles it.
    EXPECT_DOUBLE_EQ(info->total_seconds, kPassSeconds);
    EXPECT_EQ(info->patterns, 1);
    ASSERT_EQ(info->row_cells(0, 0).size(), 2u);
    EXPECT_EQ(cell_text(info->row_cells(0, 0)[0]), "C-2 01 40 A0F");
    EXPECT_EQ(cell_text(info->row_cells(0, 0)[1]), "... .. .. ...");
    EXPECT_EQ(cell_text(info->row_cells(0, 1)[1]), "C#3 .. .. ...");
    // A pattern or row outside the song gives an empty range, not an error: only pattern 0 exists,
    // and its last row is 63.
    EXPECT_TRUE(info->row_cells(1, 0).empty());
    EXPECT_TRUE(info->row_cells(0, 64).empty());

    const auto twice = read_song_info(checked(two_channel_song()), 22050, 2);
    ASSERT_TRUE(twice);
    EXPECT_DOUBLE_EQ(twice->total_seconds, 2 * kPassSeconds);
}

TEST(SongInfo, AModShowsItsOwnTitleTagSamplesAndRows) {
    test_mod::ModBuilder b;
    b.title = "a mod";
    b.samples.push_back({.data = std::vector<int8_t>(64, 20), .name = "lead"});
    b.cell(0, 0, 0, {.period = 428, .sample = 1});
    const auto info = read_song_info(checked(b.build()), 22050, std::nullopt);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_EQ(info->title, "a mod");
    EXPECT_EQ(info->format, "MOD M.K.");
    EXPECT_EQ(info->channels, 4);
    // An M.K. module has 31 sample slots, and the unused ones stay in the list as empty names, so
    // an index in the list still matches its slot.
    ASSERT_EQ(info->sample_names.size(), 31u);
    EXPECT_EQ(info->sample_names[0], "lead");
    EXPECT_EQ(info->sample_names[1], "");
    EXPECT_DOUBLE_EQ(info->total_seconds, kPassSeconds);
    // Characters 4 and 5 of a cell's text are its instrument, as the 01 in "C-2 01 40 A0F". The
    // test asks only that the field is filled.
    EXPECT_NE(cell_text(info->row_cells(0, 0)[0]).substr(4, 2), "..");  // its sample
}

TEST(PatternLines, AreTheRowsAroundTheCurrentOneThatExist) {
    const auto info = read_song_info(checked(two_channel_song()), 22050, std::nullopt);
    ASSERT_TRUE(info);
    LiveStatus status;
    status.module_row = 1;
    // Up to 3 rows before the current one and 2 after it: around row 1 that is -2 to 3, of which
    // rows 0 to 3 exist. Near the end, row 63 with 1 before and 5 after leaves rows 62 and 63.
    const std::vector<PatternLine> lines = pattern_lines(*info, status, 3, 2);
    ASSERT_EQ(lines.size(), 4u);  // rows 0 to 3: none above row 0
    EXPECT_EQ(lines.front().offset, -1);
    EXPECT_EQ(lines.front().number, 0);
    EXPECT_EQ(lines[1].offset, 0);
    EXPECT_EQ(cell_text(lines[1].cells[1]), "C#3 .. .. ...");
    EXPECT_EQ(lines.back().number, 3);
    status.module_row = 63;
    EXPECT_EQ(pattern_lines(*info, status, 1, 5).size(), 2u);
}

TEST(SongTexts, TimeMixerAndCell) {
    // Fractions of a second are dropped, not rounded, so 83.99 is still 1:23. Minutes do not roll
    // over into hours: 3601 s is 60:01.
    EXPECT_EQ(time_text(83.99, 185.2), "1:23 / 3:05");
    EXPECT_EQ(time_text(0, 3601), "0:00 / 60:01");
    EXPECT_EQ(mixer_text(false, 22050), "authentic 22050 Hz");
    EXPECT_EQ(mixer_text(true, 48000), "hq 48000 Hz stereo");
    EXPECT_EQ(cell_text({.note = 96, .instrument = 63, .volume = 64, .effect = fx(0xF, 0x7D)}),
              "B-7 63 64 F7D");
    EXPECT_EQ(cell_text({}).size(), kCellWidth);
}

// A cell within the format reads the same in both fits; outside it, the pattern views keep
// each field's last digits and --patterns writes it whole.
TEST(SongTexts, CellsInPlaceAndWhole) {
    struct Case {
        PatternCell cell;
        const char* in_place;
        const char* whole;
    };
    // Note 200 is 199 semitones above C-0, 16 octaves and 7, so G-16 whole and G-6 in place.
    // Effect 1Ch keeps only its last hex digit in both fits, and the whole text adds a question
    // mark to say so. Volume 0 is written as 00, while 80h reads as no volume.
    const Case cases[] = {
        {{}, "... .. .. ...", "... .. .. ..."},
        {{.note = 1, .instrument = 9, .volume = 0, .effect = fx(0xA, 0x0F)},
         "C-0 09 00 A0F",
         "C-0 09 00 A0F"},
        {{.note = 200, .instrument = 123, .volume = 127, .effect = fx(0x1C, 0xE4)},
         "G-6 23 27 CE4",
         "G-16 123 127 CE4?"},
        {{.note = 121, .volume = 0x80, .effect = fx(0x10, 0)}, "C-0 .. .. 000", "C-10 .. .. 000?"},
    };
    for (const Case& c : cases) {
        // The views line cells up in columns, so the text in place must have the same width for
        // every value; the whole text may be longer.
        EXPECT_EQ(cell_text(c.cell), c.in_place);
        EXPECT_EQ(cell_text(c.cell).size(), kCellWidth);
        EXPECT_EQ(cell_text(c.cell, CellFit::kWhole), c.whole);
    }
}

}  // namespace playback
}  // namespace playback
