// The intro's song through the hq mixer: the same rows at the same times as the authentic
// render, nothing at full scale, and note starts without the authentic render's steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "player/mixer.h"
#include "player/sequencer.h"
#include "tests/hq/hq_renders.h"

namespace {

using namespace hq_test;

constexpr double kSongSeconds = 40;

// The song's state after a tick, with the sample (or frame) its sound begins at.
struct Tick {
    uint64_t at = 0;
    uint8_t order = 0;
    uint8_t row = 0;
    uint8_t tick_count = 0;
    friend bool operator==(const Tick&, const Tick&) = default;
};

Tick tick_at(uint64_t at) {
    return {at, seq.order, seq.row, seq.tick_count};
}

bool same_sound(const Channel& a, const Channel& b) {
    return std::tie(a.sample_segment, a.sample_end, a.loop_start, a.loop_end, a.position,
                    a.position_frac) == std::tie(b.sample_segment, b.sample_end, b.loop_start,
                                                 b.loop_end, b.position, b.position_frac);
}

// The authentic render tick by tick: its ticks, the samples at which a tick started a note on
// some channel (moved its position or changed its sample), and the output.
struct AuthenticRun {
    std::vector<Tick> ticks;
    std::vector<uint64_t> note_starts;
    std::vector<uint8_t> output;
};

AuthenticRun run_authentic(const std::vector<uint8_t>& module, uint16_t rate_hz, uint64_t length) {
    AuthenticRun run;
    run.output.resize(length);
    EXPECT_TRUE(playback::run_offline_song(module, rate_hz, [&] {
        for (uint64_t at = 0; at < length;) {
            const auto before = seq.channels;
            mix_tick_if_due();
            run.ticks.push_back(tick_at(at));
            for (unsigned c = 0; c < seq.channel_count; ++c) {
                if (seq.channels[c].sample_end != 0 && !same_sound(before[c], seq.channels[c])) {
                    run.note_starts.push_back(at);
                    break;
                }
            }
            const uint64_t n = std::min<uint64_t>(mix.tick_left, length - at);
            mix_render(std::span(run.output).subspan(at, n));
            at += n;
        }
    }));
    return run;
}

std::vector<Tick> hq_ticks(const std::vector<uint8_t>& module, uint32_t rate_hz, uint64_t frames) {
    std::vector<Tick> ticks;
    std::vector<int16_t> out(2 * frames);
    EXPECT_TRUE(playback::run_offline_song(module, hq::sequencer_rate_hz(rate_hz), [&] {
        hq::Mixer hq({.rate_hz = rate_hz});
        hq.on_tick([&](uint64_t frame) { ticks.push_back(tick_at(frame)); });
        hq.render(out);
    }));
    return ticks;
}

class BuiltinSong : public testing::TestWithParam<uint32_t> {};

// The authentic render at the rate the sequencer runs at; above 65,535 Hz each of its samples
// is two output frames.
TEST_P(BuiltinSong, RowsStartAtTheAuthenticRendersSamples) {
    const uint32_t rate = GetParam();
    const uint16_t sequencer_rate = hq::sequencer_rate_hz(rate);
    const uint64_t frames_per_sample = rate / sequencer_rate;
    const auto module = builtin_module();
    const uint64_t samples = uint64_t(kSongSeconds * sequencer_rate);
    std::vector<Tick> expected = run_authentic(module, sequencer_rate, samples).ticks;
    for (Tick& t : expected) {
        t.at *= frames_per_sample;
    }
    const std::vector<Tick> ticks = hq_ticks(module, rate, samples * frames_per_sample);
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_EQ(ticks.size(), expected.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        ASSERT_EQ(ticks[i], expected[i]) << "tick " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BuiltinSong, testing::Values(48000u, 22050u, 8000u, 96000u));

TEST(BuiltinSongHq, NoSampleReachesFullScale) {
    const auto frames = render_hq(builtin_module(), {}, size_t(kSongSeconds * 48000));
    const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
    std::printf("hq peaks: %d, %d\n", *low, *high);
    EXPECT_GT(*low, -32767);
    EXPECT_LT(*high, 32767);
    EXPECT_GT(*high, 8000);  // and it is not silent
}

// The jump from the sample before a note start to the sample at it, hq (each side) against the
// authentic render, both at 48,000 Hz and as fractions of full scale.
TEST(BuiltinSongHq, NoteStartsStepFarLessThanInTheAuthenticRender) {
    const auto module = builtin_module();
    const uint64_t length = uint64_t(kSongSeconds * 48000);
    const AuthenticRun authentic = run_authentic(module, 48000, length);
    const auto a = unsigned_bytes(authentic.output);
    const auto frames = render_hq(module, {}, length);
    const auto left = side(frames, 0);
    const auto right = side(frames, 1);
    double authentic_sum = 0;
    double hq_sum = 0;
    double hq_largest = 0;
    for (uint64_t at : authentic.note_starts) {
        if (at == 0) {
            continue;
        }
        authentic_sum += std::abs(a[at] - a[at - 1]);
        const double hq =
            std::max(std::abs(left[at] - left[at - 1]), std::abs(right[at] - right[at - 1]));
        hq_sum += hq;
        hq_largest = std::max(hq_largest, hq);
    }
    const double starts = double(authentic.note_starts.size());
    std::printf("%zu note starts: mean step authentic %.4f, hq %.4f (largest %.4f)\n",
                authentic.note_starts.size(), authentic_sum / starts, hq_sum / starts, hq_largest);
    ASSERT_GT(authentic.note_starts.size(), 100u);
    EXPECT_LT(hq_sum, authentic_sum / 4);
}

}  // namespace
