// Samples in bytes, loops of one word as none, and samples longer than DSM holds.
#include <gtest/gtest.h>

#include "import/mod_pitch.h"
#include "import/mod_samples.h"
#include "tests/import/conversion_fixture.h"

namespace {

import::ModSample mod_sample(size_t bytes, uint32_t loop_start_bytes,
                             uint32_t loop_length_bytes){import::ModSample s;
// Both tests that use this helper look at sizes, loop points, volume and report, so one constant
// byte value will do. Volume 48 is under the limit of 64 and adds nothing to the report.
s.data.assign(bytes, 5);
s.volume = 48;
// Loop points are in bytes here, while the song builder further down takes them in words.
s.loop_start_bytes = loop_start_bytes;
s.loop_length_bytes = loop_length_bytes;
return s;
}  // namespace

// One row of the table: a sample in bytes, then what the conversion must make of it. Equal loop
// points of 0 and 0 stand for no loop.
struct SampleCase {
    std::string name;
    size_t bytes;
    uint32_t loop_start, loop_length;
    // Bytes in the converted sample. This can be more than went in, when the loop is appended, or
    // fewer, when a tail that is not heard is dropped.
    size_t kept;
    // The loop end is exclusive: a start of 100 and a length of 400 give an end of 500.
    uint16_t dsm_loop_start, dsm_loop_end;
    std::string report;
};

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

// Compares size, loop, volume and the whole report text, so an unexpected extra remark fails as
// well.
TEST_P(SampleTest, KeepsWhatIsHeard) {
    const SampleCase& c = GetParam();
    import::ConversionReport report;
    // The sample is passed as number 3, which is where "sample 3" in the expected reports comes
    // from.
    const import::DsmSample s = import::convert_sample(
        mod_sample(c.bytes, c.loop_start, c.loop_length), 3, import::LoopPlay::kFromStart, report);
    EXPECT_EQ(s.data.size(), c.kept);
    EXPECT_EQ(s.loop_start, c.dsm_loop_start);
    EXPECT_EQ(s.loop_end, c.dsm_loop_end);
    EXPECT_EQ(s.volume, 48);
    EXPECT_EQ(report.summary(), c.report);
}

// The limit is 65,535 bytes. A loop at 0 needs room for sample plus loop: 1000 + 400 = 1400 fits,
// but 65000 + 1000 = 66000 does not, so only the loop's 1000 bytes stay. A loop end past the data
// is pulled back, 600 + 800 = 1400 to 1000. A long sample whose loop ends at 20000 + 40000 = 60000
// loses only its unheard tail and reports nothing; a loop from 60000 to 80000 is cut at 65535.
INSTANTIATE_TEST_SUITE_P(
    Loops, SampleTest,
    ::testing::Values(
        SampleCase{"NoLoop", 1000, 0, 2, 1000, 0, 0, "nothing changed"},
        SampleCase{"LoopOfOneWordIsNone", 1000, 100, 2, 1000, 0, 0, "nothing changed"},
        SampleCase{"Loop", 1000, 100, 400, 500, 100, 500, "nothing changed"},
        // The whole sample plays once, then the loop repeats: its bytes follow as the DSM loop.
        SampleCase{"LoopFromTheStartWithDataAfterIt", 1000, 0, 400, 1400, 1000, 1400,
                   "nothing changed"},
        SampleCase{"LoopFromTheStartWithoutRoomPlaysTheLoop", 65000, 0, 1000, 1000, 0, 1000,
                   "sample 3 plays only its loop (no room for the rest)"},
        SampleCase{"LoopPastTheEndEndsAtTheEnd", 1000, 600, 800, 1000, 600, 1000,
                   "nothing changed"},
        SampleCase{"LoopBeyondTheEndIsNone", 1000, 1200, 40, 1000, 0, 0, "nothing changed"},
        SampleCase{"LongSampleEndsAtItsLoopEnd", 131070, 20000, 40000, 60000, 20000, 60000,
                   "nothing changed"},
        SampleCase{"LongSampleWithoutALoopIsCut", 131070, 0, 2, 65535, 0, 0,
                   "sample 3 cut to 65,535 bytes"},
        SampleCase{"LongLoopIsCutToo", 131070, 60000, 20000, 65535, 60000, 65535,
                   "sample 3 cut to 65,535 bytes"},
        SampleCase{"LoopStartingPastTheCutIsNone", 131070, 70000, 2000, 65535, 0, 0,
                   "sample 3 cut to 65,535 bytes"}),
    [](const auto& test) { return test.param.name; });

// Takes the same cut through a whole song, from the builder to the player's channel state.
TEST(SampleTest, ALongSampleInAModIsCutAndReported) {
    test_mod::ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(100000)});
    // Words double into bytes: the loop runs from 20000 to 30000. Its end is below the limit, so
    // this sample must not appear in the report.
    b.samples.push_back(
        {.data = test_mod::ramp(100000), .loop_start_words = 10000, .loop_length_words = 5000});
    b.cell(0, 0, 0, {.period = 428, .sample = 1});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "sample 1 cut to 65,535 bytes");
    with_song(song.dsm, [] {
        seq_tick();
        EXPECT_EQ(seq.channels[0].sample_end, 65535);
        // The song's one cell plays sample 1, so the second sample is selected by hand and
        // triggered on the same channel.
        seq.channels[0].event_instrument = 2;
        seq_trigger(0);
        EXPECT_EQ(seq.channels[0].loop_start, 20000);
        EXPECT_EQ(seq.channels[0].sample_end, 30000);  // ends at its loop end, losing nothing
    });
}

// The loop length of 0 counts as no loop here, as the length of 2 does in the table above.
TEST(SampleTest, FinetuneAndVolume) {
    import::ModSample m = mod_sample(10, 0, 0);
    m.finetune = -1;
    m.volume = 70;
    import::ConversionReport report;
    const import::DsmSample s = import::convert_sample(m, 2, import::LoopPlay::kFromStart, report);
    // Checks that the sample's finetune reaches the rate function; the rate itself is not pinned
    // to a number here.
    EXPECT_EQ(s.base_rate, import::finetune_base_rate(-1));
    EXPECT_EQ(s.volume, 64);
    EXPECT_EQ(report.summary(), "sample 2 volume 70 taken as 64");
}

// ProTracker plays a sample with a loop from its start through to its end, then the loop.
TEST(SampleTest, ALoopFromTheStartPlaysTheWholeSampleFirst) {
    // The data is 256 bytes of 10, then 256 of 20, with a loop over the first 64 words, or 128
    // bytes. Converted, that is 512 + 128 = 640 bytes with the DSM loop from 512 to 640.
    test_mod::ModBuilder b;
    test_mod::Sample s{.data = std::vector<int8_t>(256, 10), .loop_length_words = 64};
    s.data.insert(s.data.end(), 256, 20);
    b.samples.push_back(s);
    b.cell(0, 0, 0, {.period = 428, .sample = 1});
    const auto bytes = per_played_tick(b, 0, 12, playing_byte);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[2], 20);  // the part after the loop is heard
    // Period 428 moves about 166 bytes in a tick, so tick 4 is already past byte 512. Ticks 1 and
    // 3 are not checked.
    for (int t = 4; t < 12; ++t) {
        EXPECT_EQ(bytes[size_t(t)], 10) << "tick " << t;  // then the loop, for ever
    }
}

struct OffsetCase {
    std::string name;
    // Has to be even, because the loop start is given to the builder as half of it.
    size_t head;  // bytes before the loop
    // Counts in steps of 256 bytes: 0x08 asks for byte 2048.
    uint8_t offset;
    int first_position;  // where the note starts
    std::string report;
};

class OffsetPastTheEndTest : public ::testing::TestWithParam<OffsetCase> {};

// 9xx past the end of a looping sample plays its loop, entered at the first multiple of 256
// inside it.
TEST_P(OffsetPastTheEndTest, PlaysTheLoop) {
    const OffsetCase& c = GetParam();
    test_mod::ModBuilder b;
    test_mod::Sample s{.data = std::vector<int8_t>(c.head, 10),
                       .loop_start_words = uint16_t(c.head / 2),
                       .loop_length_words = 512};
    // These 1024 bytes are exactly the loop of 512 words. A 10 among the played bytes would mean
    // that the part before the loop was heard.
    s.data.insert(s.data.end(), 1024, 50);
    b.samples.push_back(s);
    b.cell(0, 0, 0, {.period = 428, .sample = 1, .command = 0x9, .param = c.offset});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), c.report);
    with_song(song.dsm, [&] {
        seq_tick();
        // One sequencer tick starts the note without moving it on, so the position is still the
        // entry point.
        EXPECT_EQ(seq.channels[0].position, c.first_position);
    });
    const auto bytes = per_played_tick(b, 0, 12, playing_byte);
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(bytes[size_t(t)], 50) << "tick " << t;
    }
}

// With 512 bytes ahead, the sample ends at 1536, so 0x08 (2048) is past it and enters at 512, the
// loop's own start. With 300 ahead it ends at 1324, and 512 is the first multiple of 256 in the
// loop, 212 bytes after its start, hence the remark. 0x03 (768) lies inside the loop and is used
// as it is.
INSTANTIATE_TEST_SUITE_P(
    Offsets, OffsetPastTheEndTest,
    ::testing::Values(OffsetCase{"LoopOnAMultipleOf256", 512, 0x08, 512, "nothing changed"},
                      OffsetCase{"LoopOffAMultipleOf256", 300, 0x10, 512,
                                 "1 offset past the end enters the loop off its start"},
                      OffsetCase{"InsideTheLoop", 512, 0x03, 768, "nothing changed"}),
    [](const auto& test) { return test.param.name; });

// The 15-sample Soundtrackers start a looping sample at its loop and play nothing before it.
TEST(SampleTest, AFifteenSampleLoopPlaysFromItsStart) {
    test_mod::ModBuilder b;
    b.tag = "";
    test_mod::Sample s{.data = std::vector<int8_t>(32, 10),
                       .loop_start_words = 32,  // bytes, in this layout
                       .loop_length_words = 32};
    // The loop length is still in words, so 32 of them cover these 64 bytes.
    s.data.insert(s.data.end(), 64, 50);
    b.samples.push_back(s);
    b.cell(0, 0, 0, {.period = 428, .sample = 1});
    for (const int byte : per_played_tick(b, 0, 6, playing_byte)) {
        EXPECT_EQ(byte, 50);
    }
}

}  // namespace
