// Recognising MOD files by their content, and refusing what is not one or is broken.
#include <gtest/gtest.h>

#include "import/import.h"
#include "import/mod_song.h"
#include "tests/import/mod_builder.h"

namespace {

using test_mod::ModBuilder;

// The note sits in the last channel, so a reader that takes the wrong channel count looks for it
// in the wrong place. `channels` is the layout written to the file and need not agree with the
// tag: the refusal cases write 4 channels under 32CH.
ModBuilder one_note(const std::string& tag, int channels) {
    ModBuilder b;
    b.tag = tag;
    b.channels = channels;
    b.samples.push_back({.data = test_mod::ramp(32)});
    b.cell(0, 0, channels - 1, {.period = 428, .sample = 1});
    return b;
}

// An empty tag stands for the 15-sample layout, which has none.
struct Variant {
    std::string tag;
    int channels;
};

class ModVariantTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ModVariantTest, IsReadWithItsChannelCount) {
    const auto& [tag, channels] = GetParam();
    const auto read = import::read_mod(one_note(tag, channels).build());
    ASSERT_TRUE(read) << read.error().message;
    const import::ModSong& song = *read;
    EXPECT_EQ(song.channels, channels);
    EXPECT_EQ(song.samples.size(), tag.empty() ? 15u : 31u);
    EXPECT_EQ(song.cell(0, 0, channels - 1).period, 428);
    EXPECT_EQ(song.cell(0, 0, channels - 1).sample, 1);
    EXPECT_EQ(song.samples[0].data.size(), 32u);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ModVariantTest,
    ::testing::Values(Variant{"M.K.", 4}, Variant{"M!K!", 4}, Variant{"M&K!", 4},
                      Variant{"FLT4", 4}, Variant{"4CHN", 4}, Variant{"N.T.", 4},
                      Variant{"1CHN", 1}, Variant{"2CHN", 2}, Variant{"6CHN", 6},
                      Variant{"9CHN", 9}, Variant{"10CH", 10}, Variant{"12CH", 12},
                      Variant{"16CH", 16}, Variant{"TDZ1", 1}, Variant{"TDZ2", 2},
                      Variant{"TDZ3", 3}, Variant{"OCTA", 8}, Variant{"OKTA", 8},
                      Variant{"CD81", 8}, Variant{"", 4}));

// FLT8 keeps each 8-channel pattern as two 4-channel ones: channels 1 to 4 in the even one,
// 5 to 8 in the odd one, and its order list names the even ones.
TEST(ModReaderTest, Flt8JoinsItsPatternHalves) {
    // The builder writes 4 channels because that is how the file stores each half. File pattern p
    // becomes pattern p / 2, and an odd p adds 4 to the channel: the cell at (1, 5, 2) is read
    // back at (0, 5, 6), and (3, 9, 0) at (1, 9, 4).
    ModBuilder b = one_note("FLT8", 4);
    b.orders = {2, 0};
    b.cell(1, 5, 2, {.period = 404, .sample = 1});
    b.cell(2, 7, 3, {.period = 381, .sample = 1});
    b.cell(3, 9, 0, {.period = 360, .sample = 1});
    const auto read = import::read_mod(b.build());
    ASSERT_TRUE(read) << read.error().message;
    const import::ModSong& song = *read;
    EXPECT_EQ(song.channels, 8);
    EXPECT_EQ(song.pattern_count, 2);
    // Order entries are halved with the patterns, so 2 becomes 1.
    EXPECT_EQ(song.orders[0], 1);
    EXPECT_EQ(song.orders[1], 0);
    EXPECT_EQ(song.cell(0, 0, 3).period, 428);
    EXPECT_EQ(song.cell(0, 5, 6).period, 404);
    EXPECT_EQ(song.cell(1, 7, 3).period, 381);
    EXPECT_EQ(song.cell(1, 9, 4).period, 360);
}

// A file that ends inside its sample data plays what is there, the rest as silence, and says so.
TEST(ModReaderTest, MissingSampleDataAtTheEndIsSilence) {
    ModBuilder b = one_note("M.K.", 4);
    b.samples.push_back({.data = test_mod::ramp(100)});
    std::vector<uint8_t> bytes = b.build();
    // The second sample is the last thing in the file, so the cut leaves 40 of its 100 bytes.
    // Index 39 is the last byte read and index 40 the first filled in, while the sample keeps its
    // full length.
    bytes.resize(bytes.size() - 60);
    const auto imported = import::import_song(bytes);
    ASSERT_TRUE(imported) << imported.error().message;
    const import::ImportedSong& song = *imported;
    const import::ModSong& mod = song.from_mod->mod;
    ASSERT_EQ(mod.samples[1].data.size(), 100u);
    EXPECT_EQ(mod.samples[1].data[39], test_mod::ramp(100)[39]);
    EXPECT_EQ(mod.samples[1].data[40], 0);
    EXPECT_EQ(song.from_mod->report.summary(),
              "the file ends 60 bytes short of its sample data, played as silence");
}

TEST(ModReaderTest, FifteenSampleLayoutHasNoTagAndItsLoopStartInBytes) {
    ModBuilder b = one_note("", 4);
    b.samples[0].loop_start_words = 6;  // the builder writes the field as it stands
    b.samples[0].loop_length_words = 8;
    const import::ModSong song = *import::read_mod(b.build());
    EXPECT_TRUE(song.tagless);
    // Only the start is taken in bytes here. The length still counts words, so 8 becomes 16.
    EXPECT_EQ(song.samples[0].loop_start_bytes, 6u);
    EXPECT_EQ(song.samples[0].loop_length_bytes, 16u);
}

TEST(ModReaderTest, HeaderFieldsAreDecoded) {
    ModBuilder b = one_note("M.K.", 4);
    b.title = "a title";
    b.orders = {1, 0, 1};
    b.samples[0].finetune = -3;
    b.samples[0].volume = 40;
    b.samples[0].name = "kick";
    // This is the last row and channel of the last pattern. The period uses three hex digits and
    // the sample number two, so a digit dropped or taken from the wrong byte shows up.
    b.cell(1, 63, 3, {.period = 0x35C, .sample = 0x1F, .command = 0xE, .param = 0xC3});
    const import::ModSong song = *import::read_mod(b.build());
    EXPECT_EQ(song.title, "a title");
    EXPECT_EQ(song.kind, "M.K.");
    EXPECT_EQ(song.song_length, 3);
    // Three order entries name only patterns 0 and 1, which keeps the song length and the pattern
    // count apart.
    EXPECT_EQ(song.pattern_count, 2);
    EXPECT_EQ(song.samples[0].finetune, -3);
    EXPECT_EQ(song.samples[0].volume, 40);
    EXPECT_EQ(song.samples[0].name, "kick");
    const import::mod::Cell& c = song.cell(1, 63, 3);
    EXPECT_EQ(c.period, 0x35C);
    EXPECT_EQ(c.sample, 0x1F);
    EXPECT_EQ(c.command, 0xE);
    EXPECT_EQ(c.param, 0xC3);
}

// Writes `text` over the bytes from `at` on, first growing a shorter vector with zeros. From an
// empty vector at 0 the result is just the text.
std::vector<uint8_t> with_text(std::vector<uint8_t> bytes, size_t at, const std::string& text) {
    if (bytes.size() < at + text.size()) {
        bytes.resize(at + text.size());
    }
    std::copy(text.begin(), text.end(), bytes.begin() + ptrdiff_t(at));
    return bytes;
}

// `name` becomes the test's suffix, so it must be unique and hold only characters GoogleTest
// allows in a name.
struct Refusal {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string message;
};

class ModRefusalTest : public ::testing::TestWithParam<Refusal> {};

// The whole message is compared, so a change of wording in the importer has to be made here too.
TEST_P(ModRefusalTest, SaysWhatTheFileIs) {
    const auto imported = import::import_song(GetParam().bytes);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().message, GetParam().message);
}

std::vector<Refusal> refusals() {
    // The sound file the broken ones are copied from: a 20-byte title and 31 sample headers of 30
    // bytes put the song length at byte 950 and the first order entry at 952. With 128 entries and
    // the tag the header ends at 1084.
    const std::vector<uint8_t> mk = one_note("M.K.", 4).build();
    // One pattern needs 64 * 4 * 4 = 1024 bytes, so 1000 of them leave it 24 short, in a file of
    // 2084 bytes.
    std::vector<uint8_t> truncated_pattern(mk.begin(), mk.begin() + 1084 + 1000);
    std::vector<uint8_t> zero_length = mk;
    zero_length[950] = 0;
    std::vector<uint8_t> high_pattern = mk;
    // 0x90 is 144, above the highest pattern number of 127.
    high_pattern[952] = 0x90;
    return {
        {"Xm", with_text(std::vector<uint8_t>(2000), 0, "Extended Module: song"),
         "an XM module, not a MOD or DSM module"},
        {"S3m", with_text(std::vector<uint8_t>(2000), 44, "SCRM"),
         "an S3M module, not a MOD or DSM module"},
        {"ThirtyTwoChannels", one_note("32CH", 4).build(),
         "a MOD with 32 channels (tag 32CH); at most 16 channels can be played"},
        {"NoChannels", one_note("0CHN", 4).build(),
         "a MOD with 0 channels (tag 0CHN); at most 16 channels can be played"},
        {"Empty", {}, "an empty file, not a MOD or DSM module"},
        {"Text", with_text({}, 0, "hello, world\n"),
         "not a MOD or DSM module (13 bytes; no known MOD tag at byte 1080 and no 15-sample "
         "layout)"},
        {"UnknownTag", one_note("ABCD", 4).build(),
         "not a MOD or DSM module (2140 bytes; no known MOD tag at byte 1080 and no 15-sample "
         "layout)"},
        {"TruncatedPattern", truncated_pattern,
         "1 patterns of 4 channels need 1024 bytes from byte 1084, but the file has 2084 bytes"},
        {"SongLengthZero", zero_length, "song length 0, must be 1 to 128"},
        {"OrderEntryAbove127", high_pattern, "order entry 0 names pattern 144, must be 0 to 127"},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, ModRefusalTest, ::testing::ValuesIn(refusals()),
                         [](const auto& test) { return test.param.name; });

// The first four bytes are enough for the file to pass as a module; the three after them are no
// real song. Nothing is converted, so from_mod stays empty.
TEST(ModReaderTest, ADsmModulePassesUnchanged) {
    const std::vector<uint8_t> dsm{0x44, 0x53, 0x4D, 0x10, 1, 2, 3};
    const auto imported = import::import_song(dsm);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->dsm, dsm);
    EXPECT_FALSE(imported->from_mod);
}

// A file's start and size tell a song from anything else, as a folder's files are told apart.
TEST(ModReaderTest, ASongIsRecognisedByTheStartOfItsFileAndItsSize) {
    // Kept in a variable because the shortened cases take a pair of iterators, which must come
    // from the same vector. The layout's header is 600 bytes and its pattern 1024, so a cut at
    // 1000 falls inside the pattern, while dropping one byte only shortens the sample.
    const std::vector<uint8_t> tagless = one_note("", 4).build();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool song;
    } cases[] = {
        {"a DSM module", {0x44, 0x53, 0x4D, 0x10, 1, 2, 3}, true},
        {"a 4-channel MOD", one_note("M.K.", 4).build(), true},
        {"a 12-channel MOD", one_note("12CH", 12).build(), true},
        {"an FLT8 MOD", one_note("FLT8", 4).build(), true},
        {"a 15-sample MOD", tagless, true},
        {"a 15-sample MOD short of its sample data", {tagless.begin(), tagless.end() - 1}, true},
        {"a 15-sample MOD short of its patterns", {tagless.begin(), tagless.begin() + 1000}, false},
        {"an unknown tag", one_note("ABCD", 4).build(), false},
        {"an XM module", with_text(std::vector<uint8_t>(2000), 0, "Extended Module: song"), false},
        {"text", with_text({}, 0, "hello, world\n"), false},
        {"an empty file", {}, false},
    };
    for (const auto& c : cases) {
        // Only the head is passed, with the size of the whole file beside it, as for a file read
        // in part. The minimum keeps the span inside files shorter than the head.
        const size_t head = std::min(c.bytes.size(), import::kSongHeadBytes);
        EXPECT_EQ(import::looks_like_song({c.bytes.data(), head}, c.bytes.size()), c.song)
            << c.name;
    }
}

}  // namespace
