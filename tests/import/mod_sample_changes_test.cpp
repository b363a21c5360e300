// A sample number without a note, tick by tick through the player. The tracker's rule: the
// channel takes the new sample's volume at once; the playing sample goes on to its end (or to
// its loop end, from where it stands), and then the new sample's loop repeats. The same sample
// only sets its volume. A later note without a sample number plays the new sample.
#include <gtest/gtest.h>

#include "tests/import/conversion_fixture.h"

namespace {

using test_mod::ModBuilder;
using test_mod::Sample;

constexpr uint16_t kC2 = 428;

// `head` bytes of one value, then `loop` bytes of another that loop, if there are any.
Sample marked(size_t head, int8_t head_value, size_t loop, int8_t loop_value, uint8_t volume) {
    Sample s{.data = std::vector<int8_t>(head, head_value), .volume = volume};
    s.data.insert(s.data.end(), loop, loop_value);
    if (loop != 0) {
        s.loop_start_words = uint16_t(head / 2);
        s.loop_length_words = uint16_t(loop / 2);
    }
    return s;
}

// What channel 0 plays after each tick: the byte at its position and its volume.
struct Heard {
    int byte;
    int volume;
};

std::vector<Heard> heard(const ModBuilder& b, int ticks) {
    const auto bytes = per_played_tick(b, 0, ticks, playing_byte);
    const auto volumes =
        per_played_tick(b, 0, ticks, [](const Channel& c) { return c.output_volume; });
    std::vector<Heard> out;
    for (size_t t = 0; t < bytes.size(); ++t) {
        out.push_back({bytes[t], volumes[t]});
    }
    return out;
}

ModBuilder two_samples(const Sample& first, const Sample& second) {
    ModBuilder b;
    b.samples = {first, second};
    b.cell(0, 0, 0, {.period = kC2, .sample = 1});
    b.cell(0, 1, 0, {.sample = 2});
    return b;
}

TEST(ModSampleChangesTest, AOneShotGoesOnToItsEndAndThenTheNewLoopPlays) {
    // 2,048 bytes at C-2 last about 12 ticks at speed 6.
    const ModBuilder b = two_samples(marked(2048, 10, 0, 0, 64), marked(64, 30, 64, 50, 40));
    const auto played = heard(b, 30);
    EXPECT_EQ(played[5].byte, 10);
    EXPECT_EQ(played[5].volume, 64);
    EXPECT_EQ(played[6].byte, 10);    // the first sample plays on
    EXPECT_EQ(played[6].volume, 40);  // at the new sample's volume, at once
    for (int t = 14; t < 30; ++t) {
        EXPECT_EQ(played[size_t(t)].byte, 50) << "tick " << t;  // then the new sample's loop
    }
    EXPECT_EQ(convert(b).from_mod->report.summary(),
              "1 sample change without a note joined into 1 sample");
}

TEST(ModSampleChangesTest, ACellPlayedTwiceCountsOnce) {
    ModBuilder b = two_samples(marked(2048, 10, 0, 0, 64), marked(64, 30, 64, 50, 40));
    b.orders = {0, 0};
    EXPECT_EQ(convert(b).from_mod->report.summary(),
              "1 sample change without a note joined into 1 sample");
}

TEST(ModSampleChangesTest, ALoopGoesOnToItsLoopEndAndThenTheShorterNewLoopPlays) {
    const ModBuilder b = two_samples(marked(256, 10, 1024, 20, 64), marked(256, 30, 32, 50, 48));
    const auto played = heard(b, 40);
    EXPECT_EQ(played[6].byte, 20);  // the first sample's loop plays on
    EXPECT_EQ(played[6].volume, 48);
    for (int t = 14; t < 40; ++t) {
        EXPECT_EQ(played[size_t(t)].byte, 50) << "tick " << t;
    }
}

TEST(ModSampleChangesTest, TheSameSampleOnlySetsItsVolume) {
    ModBuilder b;
    b.samples = {marked(256, 10, 1024, 20, 64)};
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0xC, .param = 0x10});
    b.cell(0, 1, 0, {.sample = 1});
    const auto positions = per_played_tick(b, 0, 8, [](const Channel& c) { return c.position; });
    const auto played = heard(b, 8);
    EXPECT_EQ(played[5].volume, 0x10);
    EXPECT_EQ(played[6].volume, 64);
    EXPECT_GT(positions[6], positions[5]);  // played on, not restarted
    EXPECT_EQ(convert(b).from_mod->report.summary(), "nothing changed");
}

TEST(ModSampleChangesTest, ALaterNoteWithoutASampleNumberPlaysTheNewSampleAtTheChannelsVolume) {
    ModBuilder b = two_samples(marked(2048, 10, 0, 0, 64), marked(1024, 30, 64, 50, 40));
    b.cell(0, 2, 0, {.command = 0xC, .param = 0x20});
    b.cell(0, 3, 0, {.period = kC2});
    const auto played = heard(b, 19);
    EXPECT_EQ(played[18].byte, 30);  // the new sample from its start
    EXPECT_EQ(played[18].volume, 0x20);
}

TEST(ModSampleChangesTest, WithoutRoomForJoinedSamplesTheVolumeStillChanges) {
    // Two channels swapping between 32 pairs of samples need more joined samples than the 32
    // that DSM's 63 leave.
    ModBuilder b;
    for (int s = 0; s < 31; ++s) {
        b.samples.push_back(marked(64, int8_t(s), 64, int8_t(s), uint8_t(s + 1)));
    }
    for (int s = 0; s < 31; ++s) {
        b.cell(0, 2 * s, 0, {.period = kC2, .sample = uint8_t(s + 1)});
        b.cell(0, 2 * s + 1, 0, {.sample = uint8_t((s + 1) % 31 + 1)});
        b.cell(0, 2 * s, 1, {.period = kC2, .sample = uint8_t((s + 1) % 31 + 1)});
        b.cell(0, 2 * s + 1, 1, {.sample = uint8_t(s + 1)});
    }
    const auto summary = convert(b).from_mod->report.summary();
    EXPECT_EQ(summary,
              "32 sample changes without a note joined into 32 samples; 30 sample changes "
              "without a note keep the playing sample (no room to join)");
    const auto volumes = per_tick(b, 1, 6 * 62, [](const Channel& c) { return c.volume; });
    for (int s = 0; s < 31; ++s) {
        EXPECT_EQ(volumes[size_t(6 * (2 * s + 1))], s + 1) << "row " << 2 * s + 1;
    }
}

}  // namespace
