/*
 * Checks the sample data that synthesise() makes from an Instrument: signed bytes with the bounds
 * of a loop. Sustaining sounds all start from looped(), which the chorus and pulse-width variants
 * modify, and a parameterised suite puts each through the same loop checks. Those compare whole
 * cycles of the finished bytes, because the wrap from loop end to loop start goes unheard only if
 * both are approached alike. The single tests measure pitch by counting zero crossings, and
 * length, peak and ending of a sound without a loop.
 */
#include "tools/song/instrument_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A loop of 8 cycles of 32 samples, 256 bytes. The envelope settles after 3 + 150 ms, which sets
// the earliest loop start that the suite accepts.
Instrument looped(Wave wave) {
    Instrument in;
    in.rate_hz = 8363;
    in.wave = wave;
    in.tone_level = 1;
    in.cycle_samples = 32;
    in.brightness = {12, 4, 120};
    in.tone_env = {3, 150, 0.6};
    in.loop_cycles = 8;
    return in;
}

// Compares neighbours within [from, to) and gives 0 for a range of fewer than two bytes. The
// subtraction is done in int, so a step from -128 to 127 does not overflow.
int largest_step(const SampleData& s, size_t from, size_t to) {
    int largest = 0;
    for (size_t i = from + 1; i < to; ++i) {
        largest = std::max(largest, std::abs(s.bytes[i] - s.bytes[i - 1]));
    }
    return largest;
}

struct LoopCase {
    const char* name;
    Instrument instrument;
};

// GoogleTest finds this by its name and uses it to show the case in messages, in place of the raw
// bytes of the struct.
void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

class SustainingInstruments : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SustainingInstruments, LoopWholeCyclesAtTheEnd) {
    const Instrument& in = GetParam().instrument;
    const SampleData s = synthesise(in);
    const size_t loop = size_t(in.loop_cycles) * size_t(in.cycle_samples);
    EXPECT_EQ(s.loop_end, s.bytes.size());
    EXPECT_EQ(size_t(s.loop_end - s.loop_start), loop);
    // Starting on a cycle boundary keeps the phase at the wrap, together with a loop of whole
    // cycles.
    EXPECT_EQ(s.loop_start % in.cycle_samples, 0);
    // The envelope has settled before the loop: 153 ms at 8363 Hz is 1280 bytes.
    EXPECT_GE(s.loop_start, 1280);
}

TEST_P(SustainingInstruments, ReachTheLoopStartAlikeFirstTimeAndOnEveryRepeat) {
    const Instrument& in = GetParam().instrument;
    const SampleData s = synthesise(in);
    // The cycle that leads into the loop start the first time (the attack's last) and the one
    // that leads into it on every repeat (the loop's last) are the same, so the wrap is silent.
    const size_t cycle = size_t(in.cycle_samples);
    for (size_t j = 0; j < cycle; ++j) {
        ASSERT_EQ(s.bytes[s.loop_start - cycle + j], s.bytes[s.loop_end - cycle + j]) << j;
    }
    // A flat loop would pass the comparison above without proving anything, so some movement is
    // required.
    EXPECT_GT(largest_step(s, s.loop_start, s.loop_end), 0);
}

Instrument with_chorus() {
    Instrument in = looped(Wave::kSaw);
    in.chorus_cycles = 1;
    in.chorus_level = 0.5;
    return in;
}

Instrument with_pwm() {
    Instrument in = looped(Wave::kPulse);
    in.pwm_depth = 0.3;
    return in;
}

INSTANTIATE_TEST_SUITE_P(Waves, SustainingInstruments,
                         ::testing::Values(LoopCase{"saw", looped(Wave::kSaw)},
                                           LoopCase{"square", looped(Wave::kSquare)},
                                           LoopCase{"triangle", looped(Wave::kTriangle)},
                                           LoopCase{"sine", looped(Wave::kSine)},
                                           LoopCase{"chorus", with_chorus()},
                                           LoopCase{"pwm", with_pwm()}));

TEST(InstrumentSynth, SettledCyclesRepeatExactly) {
    const SampleData s = synthesise(looped(Wave::kSquare));
    for (size_t i = s.loop_start; i + 32 < s.loop_end; ++i) {
        ASSERT_EQ(s.bytes[i], s.bytes[i + 32]) << i;
    }
}

TEST(InstrumentSynth, ASineOfThirtyTwoSamplesCrossesZeroTwicePerCycle) {
    Instrument in = looped(Wave::kSine);
    // A level envelope, so that only the wave shapes the bytes.
    in.tone_env = {0, 0, 1};
    const SampleData s = synthesise(in);
    int crossings = 0;
    for (size_t i = s.loop_start + 1; i < s.loop_end; ++i) {
        if ((s.bytes[i - 1] < 0) != (s.bytes[i] < 0)) {
            ++crossings;
        }
    }
    // Eight cycles give 16 crossings. One may be missed, because the scan does not compare the
    // loop's last byte with its first.
    EXPECT_NEAR(crossings, 2 * in.loop_cycles, 1);
}

TEST(InstrumentSynth, OneShotHasItsLengthUsesFullScaleAndEndsInSilence) {
    Instrument in;
    in.rate_hz = 16000;
    in.noise_level = 1;
    in.noise_highpass_hz = 5000;
    in.noise_env = {0, 100, 0};
    // 125 ms at 16000 Hz are 2000 bytes. The noise has decayed to nothing after 100 ms, at byte
    // 1600, which leaves a silent tail.
    in.length_ms = 125;
    const SampleData s = synthesise(in);
    ASSERT_EQ(s.bytes.size(), 2000u);
    EXPECT_EQ(s.loop_end, 0);
    int peak = 0;
    for (int8_t b : s.bytes) {
        peak = std::max(peak, std::abs(int(b)));
    }
    // The absolute value is taken in int, so a byte of -128 would count as 128 and fail: full
    // scale is 127 either way.
    EXPECT_EQ(peak, 127);
    EXPECT_EQ(s.bytes.back(), 0);
}

TEST(InstrumentSynth, PitchSweepFallsFromStartToEnd) {
    Instrument in;
    in.rate_hz = 11025;
    in.tone_level = 1;
    in.pitch_hz = {400, 50, 100};
    in.length_ms = 400;
    const SampleData s = synthesise(in);
    // Count zero crossings in the first and the last 50 ms: about 2 x 400 x 0.05 at first
    // (the sweep falls quickly, so fewer), 2 x 50 x 0.05 = 5 at the end.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) {
            n += (s.bytes[i - 1] < 0) != (s.bytes[i] < 0);
        }
        return n;
    };
    // 50 ms at 11025 Hz, rounded down from 551.25.
    const size_t window = 551;
    EXPECT_GT(crossings(0, window), 15);
    // The window runs from about 300 to 350 ms, well after the 100 ms sweep has arrived at 50 Hz
    // and clear of the sound's very end.
    EXPECT_NEAR(crossings(s.bytes.size() - 2 * window, s.bytes.size() - window), 5, 1);
}

}  // namespace
