// Loudness of the hq mix by EBU R128: the same music comes out equally loud whatever the number
// of channels it is spread over, a typical song plays at about -16 LUFS, the gain moves it, and
// the limiter keeps the peaks under its ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "host/output/loudness_meter.h"
#include "tests/hq/hq_renders.h"

namespace {

using namespace hq_test;
using test_module::Event;

constexpr double kPassSeconds = 64 * 6 * 2.5 / 125;  // 64 rows at speed 6, tempo 125

host::Loudness loudness_of(const std::vector<int16_t>& frames, uint32_t rate_hz) {
    host::LoudnessMeter meter(rate_hz);
    meter.add(frames);
    return meter.result();
}

host::Loudness hq_loudness(const std::vector<uint8_t>& module, const hq::Settings& settings,
                           double seconds) {
    return loudness_of(render_hq(module, settings, size_t(seconds * settings.rate_hz)),
                       settings.rate_hz);
}

// A plucked note: `cycle_bytes` to a cycle, dying away over `length` bytes; it does not loop.
std::vector<int8_t> pluck(size_t length, size_t cycle_bytes, bool noise = false) {
    std::vector<int8_t> data(length);
    uint32_t seed = 12345;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245 + 12345;
        const double wave = noise
                                ? double(int32_t(seed >> 8) % 256 - 128) / 128.0
                                : std::sin(2 * std::numbers::pi * double(i) / double(cycle_bytes));
        data[i] = int8_t(std::lround(120 * wave * (1 - double(i) / double(length))));
    }
    return data;
}

// Four parts (bass, chords, lead and a noise hit), every note ending before its part's next
// one, spread over `channels` channels: a part's k-th note plays on its own channel plus four
// times k modulo channels / 4. So the music is the same for any number of channels, and each
// channel is silent most of the time, as in songs of many channels. The song is amplified as
// the MOD conversion amplifies that many channels, 256 / channels.
std::vector<uint8_t> spread_song(int channels) {
    test_module::ModuleBuilder b;
    b.channels = uint8_t(channels);
    b.amplification = uint8_t(std::max(16, 256 / channels));
    struct Part {
        uint8_t sample;
        int every_rows;
        int first_row;
        std::vector<uint8_t> notes;
        uint8_t volume;
    };
    const Part parts[] = {
        {b.add_sample({.data = pluck(1800, 32)}), 4, 0, {13, 13, 20, 18}, 64},
        {b.add_sample({.data = pluck(1500, 24)}), 2, 1, {25, 29, 32, 29}, 40},
        {b.add_sample({.data = pluck(3000, 16)}), 2, 0, {37, 39, 41, 44, 41, 39}, 48},
        {b.add_sample({.data = pluck(800, 1, true)}), 4, 2, {25}, 56},
    };
    const int spread = channels / 4;
    for (size_t p = 0; p < 4; ++p) {
        const Part& part = parts[p];
        int k = 0;
        for (int row = part.first_row; row < 64; row += part.every_rows, ++k) {
            const auto channel = uint8_t(int(p) + 4 * (k % spread));
            b.event(0, uint8_t(row), channel,
                    Event{.note = part.notes[size_t(k) % part.notes.size()],
                          .instrument = part.sample,
                          .volume = part.volume});
        }
    }
    return b.build();
}

TEST(Loudness, TheSameMusicOverFourToSixteenChannelsIsEquallyLoud) {
    double quietest = 0;
    double loudest = -100;
    for (const int channels : {4, 8, 12, 16}) {
        const double lufs = hq_loudness(spread_song(channels), {}, kPassSeconds).integrated_lufs;
        std::printf("%2d channels: %.2f LUFS\n", channels, lufs);
        quietest = std::min(quietest, lufs);
        loudest = std::max(loudest, lufs);
    }
    EXPECT_LE(loudest - quietest, 3.0);
    EXPECT_GT(quietest, -30.0);  // and none is near silence
}

TEST(Loudness, TheIntrosSongPlaysAtAbout16Lufs) {
    const host::Loudness l = hq_loudness(builtin_module(), {}, 120);
    std::printf("the intro's song: %.2f LUFS, true peak %.2f dBTP\n", l.integrated_lufs,
                l.true_peak_dbtp);
    EXPECT_NEAR(l.integrated_lufs, -16.0, 1.0);
}

TEST(Loudness, TheGainMovesItByAsManyDecibels) {
    const auto song = spread_song(8);
    const double at_0 = hq_loudness(song, {}, kPassSeconds).integrated_lufs;
    const double at_6 = hq_loudness(song, {.gain_db = 6}, kPassSeconds).integrated_lufs;
    const double at_minus_10 = hq_loudness(song, {.gain_db = -10}, kPassSeconds).integrated_lufs;
    EXPECT_NEAR(at_6 - at_0, 6.0, 0.2);
    EXPECT_NEAR(at_minus_10 - at_0, -10.0, 0.2);
}

// Sixteen channels starting a full-volume note together, far louder than full scale: the limiter
// rounds the peaks under its ceiling and never holds full scale; a lower ceiling keeps the true
// peak (between the samples too) under it.
TEST(Loudness, TheLimiterKeepsThePeaksUnderItsCeiling) {
    test_module::ModuleBuilder b;
    b.channels = 16;
    b.amplification = 64;
    const uint8_t s = b.add_sample({.data = pluck(20000, 16)});
    for (uint8_t c = 0; c < 16; ++c) {
        b.event(0, 0, c, {.note = uint8_t(30 + c), .instrument = s});
    }
    const auto module = b.build();
    const auto frames = render_hq(module, {}, 48000);
    const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
    EXPECT_GT(*high, 30000);
    EXPECT_LE(std::max(-int(*low), int(*high)), int(32767 * hq::kLimiterCeiling) + 1);
    const float ceiling = float(std::pow(10.0, -1.5 / 20));
    const host::Loudness lowered = hq_loudness(module, {.peak_ceiling = ceiling}, 1);
    std::printf("true peak under a ceiling of -1.5 dBFS: %.2f dBTP\n", lowered.true_peak_dbtp);
    EXPECT_LE(lowered.true_peak_dbtp, -1.0);
}

}  // namespace
