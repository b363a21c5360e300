// The frames the front ends keep for showing in step with the sound.
#include <gtest/gtest.h>

#include "host/portable/frame_snapshot.h"

namespace {

// Frames 1 to `count`, frame n made at n ms, each with one pixel holding its number.
host::RecentFrames kept_frames(uint64_t count) {
    host::RecentFrames frames;
    for (uint64_t n = 1; n <= count; ++n) {
        const uint8_t pixel = uint8_t(n);
        pc::Frame frame;
        frame.number = n;
        frame.time = pc::Time(n) * pc::kSecond / 1000;
        frame.pixels = std::span(&pixel, 1);
        frames.keep(frame);
    }
    return frames;
}

TEST(RecentFrames, ChoosesTheNewestHeardAndNeverStepsBack) {
    const host::RecentFrames frames = kept_frames(5);
    const pc::Time ms = pc::kSecond / 1000;
    struct Case {
        pc::Time heard;
        std::optional<uint64_t> last_shown;
        uint64_t chosen;
    };
    for (const Case c : {Case{3 * ms, std::nullopt, 3}, Case{3 * ms + ms / 2, std::nullopt, 3},
                         Case{0, std::nullopt, 1}, Case{pc::kNever, std::nullopt, 5},
                         Case{2 * ms, 4, 4}, Case{4 * ms, 2, 4}, Case{0, 9, 5}}) {
        const pc::Frame frame = frames.choose(c.heard, c.last_shown);
        EXPECT_EQ(frame.number, c.chosen) << c.heard;
        ASSERT_EQ(frame.pixels.size(), 1U);
        EXPECT_EQ(frame.pixels[0], c.chosen) << "the kept copy of the frame's pixels";
    }
}

TEST(RecentFrames, KeepsOnlyTheLastFew) {
    const host::RecentFrames frames = kept_frames(host::RecentFrames::kKept + 3);
    EXPECT_EQ(frames.choose(0, std::nullopt).number, 4U);  // the oldest still kept
    host::RecentFrames cleared = kept_frames(2);
    EXPECT_FALSE(cleared.empty());
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
}

}  // namespace
