#include "host/capture/sound_track.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

constexpr uint32_t kRate = 10'000'000;  // 10 kHz in millihertz: one sample per 100 us

TEST(SoundTrack, LaysChunksOnTheTimelineWithSilenceBetween) {
    SoundTrack track;
    std::vector<uint8_t> a{1, 2, 3}, b{4, 5};
    track.add({a, pc::from_seconds(0.0002), kRate});  // starts at sample 2
    track.add({b, pc::from_seconds(0.0010), kRate});  // a gap until sample 10
    EXPECT_EQ(track.rate_hz(), 10'000u);
    EXPECT_EQ(track.samples_from(0),
              (std::vector<uint8_t>{0x80, 0x80, 1, 2, 3, 0x80, 0x80, 0x80, 0x80, 0x80, 4, 5}));
    // From a later start: what came before it is cut off.
    EXPECT_EQ(track.samples_from(pc::from_seconds(0.0003)),
              (std::vector<uint8_t>{2, 3, 0x80, 0x80, 0x80, 0x80, 0x80, 4, 5}));
}

TEST(SoundTrack, AChunkThatWouldOverlapFollowsDirectly) {
    SoundTrack track;
    std::vector<uint8_t> probe{7, 7}, music{1, 2, 3, 4, 5};
    track.add({probe, 0, 1'000'000});  // 1 kHz: two bytes lasting 2 ms
    track.add({music, pc::from_seconds(0.0001), kRate});
    EXPECT_EQ(track.rate_hz(), 10'000u);
    EXPECT_EQ(track.samples_from(0), (std::vector<uint8_t>{7, 7, 1, 2, 3, 4, 5}));
}

TEST(SoundTrack, HoursIntoARunTheIndexStaysExact) {
    SoundTrack track;
    std::vector<uint8_t> byte{9};
    const pc::Time hours = pc::Time{3} * 3600 * pc::kSecond;
    track.add({byte, hours + pc::from_seconds(0.0005), kRate});
    std::vector<uint8_t> samples = track.samples_from(hours);
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_EQ(samples[5], 9);
}

}  // namespace
}  // namespace host
