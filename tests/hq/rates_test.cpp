// Every module plays at every rate: a song at tempo 1, whose ticks last 2.5 s, more samples than
// the player's 16-bit count holds above 26,214 Hz.
#include <gtest/gtest.h>

#include "tests/hq/hq_renders.h"

namespace {

using namespace hq_test;

// Renders one looped note offline at each listed rate, collecting the frame at which every tick
// falls, then checks the tick spacing in seconds and that the note is audible.
class SlowestTempo : public testing::TestWithParam<uint32_t> {};

TEST_P(SlowestTempo, TicksComeEveryTwoAndAHalfSecondsAndTheNotePlays) {
    const uint32_t rate = GetParam();
    test_module::ModuleBuilder b;
    b.channels = 1;
    b.speed = 1;
    b.tempo = 1;
    const uint8_t s = b.add_sample({.data = std::vector<int8_t>(64, 100), .loop_end = 64});
    b.event(0, 0, 0, {.note = 25, .instrument = s});
    const auto module = b.build();

    std::vector<uint64_t> ticks;
    // Six seconds of interleaved stereo leave room for ticks near 0, 2.5 and 5 s, the three
    // asserted below.
    std::vector<int16_t> frames(2 * size_t(rate) * 6);
    ASSERT_TRUE(playback::run_offline_song(module, hq::sequencer_rate_hz(rate), [&] {
        hq::Mixer hq({.rate_hz = rate});
        hq.on_tick([&](uint64_t frame) { ticks.push_back(frame); });
        hq.render(frames);
    }));
    ASSERT_GE(ticks.size(), 3u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(double(ticks[i] - ticks[i - 1]) / rate, 2.5, 1e-3) << rate << " Hz";
    }
    EXPECT_GT(*std::max_element(frames.begin(), frames.end()), 4000);
}

// 26214 and 26215 straddle the limit: 2.5 s is 65,535 samples at the first, which 16 bits hold,
// and 65,537.5 at the second.
INSTANTIATE_TEST_SUITE_P(Rates, SlowestTempo,
                         testing::Values(8000u, 22050u, 26214u, 26215u, 44100u, 48000u, 64000u,
                                         96000u));

}  // namespace
