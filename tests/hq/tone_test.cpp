// A pure tone: a looped single-cycle sine held on one note. The hq mixer's distortion plus noise
// stays far below the authentic render's, whose samples are picked without interpolation.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/hq/hq_renders.h"

namespace {

using namespace hq_test;

struct ToneCase {
    uint32_t rate_hz;
    size_t cycle_bytes;
};

// One second from 0.1 s on, after the note's start.
template <class T>
std::span<const T> steady(const std::vector<T>& x, uint32_t rate_hz) {
    return std::span(x).subspan(rate_hz / 10, rate_hz);
}

double authentic_thd_n(const ToneCase& t) {
    const auto module = sine_module(t.cycle_bytes);
    const uint16_t rate = hq::sequencer_rate_hz(t.rate_hz);
    const auto x = unsigned_bytes(render_authentic(module, rate, size_t{2} * rate));
    return thd_n_db(steady(x, rate), cycles_per_sample(module, rate, t.cycle_bytes));
}

double hq_thd_n(const ToneCase& t, hq::Kernel kernel) {
    const auto module = sine_module(t.cycle_bytes);
    const uint16_t rate = hq::sequencer_rate_hz(t.rate_hz);
    const auto frames =
        render_hq(module, {.rate_hz = t.rate_hz, .kernel = kernel}, size_t{2} * t.rate_hz);
    const double per_frame =
        cycles_per_sample(module, rate, t.cycle_bytes) * rate / double(t.rate_hz);
    return thd_n_db(steady(side(frames, 0), t.rate_hz), per_frame);
}

class Tone : public testing::TestWithParam<ToneCase> {};

TEST_P(Tone, DefaultKernelIsFarCleanerThanTheAuthenticRender) {
    const double authentic = authentic_thd_n(GetParam());
    const double hq = hq_thd_n(GetParam(), hq::kDefaultKernel);
    std::printf("rate %u Hz, %zu-byte cycle: authentic %.1f dB, hq %.1f dB\n", GetParam().rate_hz,
                GetParam().cycle_bytes, authentic, hq);
    EXPECT_LT(hq, -40.0);
    EXPECT_LT(hq, authentic - 15.0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndCycles, Tone,
                         testing::Values(ToneCase{48000, 32}, ToneCase{48000, 64},
                                         ToneCase{22050, 32}, ToneCase{96000, 32},
                                         ToneCase{8000, 64}));

double rms(std::span<const double> x) {
    double sum = 0;
    for (const double v : x) {
        sum += v * v;
    }
    return std::sqrt(sum / double(x.size()));
}

// A sample read faster than the output rate: at 8,000 Hz, note 49 reads 33,452 bytes a second.
// A 4-byte cycle then makes a tone of 8,363 Hz, above the output's 4,000 Hz: the authentic render
// folds it back to 363 Hz at full level, the hq mix filters it out. A 32-byte cycle (1,045 Hz)
// passes at its level. Both loop 64 bytes: a loop shorter than a step stops the channel.
TEST(ToneAboveTheOutputsNyquistFrequency, IsFilteredOutNotFoldedBack) {
    const auto level_db = [](size_t cycle_bytes, bool hq) {
        const auto module = sine_module(cycle_bytes, 49, 64 / cycle_bytes);
        const auto x =
            hq ? side(render_hq(module, {.rate_hz = 8000, .gain_db = -hq::kBaseLevelDb}, 16000), 0)
               : unsigned_bytes(render_authentic(module, 8000, 16000));
        return 20 * std::log10(rms(steady(x, 8000)));
    };
    const double folded = level_db(4, false);
    const double filtered = level_db(4, true);
    const double passed_authentic = level_db(32, false);
    const double passed = level_db(32, true);
    std::printf("8,363 Hz at 8,000 Hz: authentic %.1f dB, hq %.1f dB; 1,045 Hz: %.1f, %.1f dB\n",
                folded, filtered, passed_authentic, passed);
    EXPECT_LT(filtered, folded - 40);
    EXPECT_NEAR(passed, passed_authentic, 1.0);
}

// The figures for every kernel, as hq/README.md lists them. On bright sounds (cycles of 4 and 8
// bytes) every sinc is far cleaner than cubic. On longer cycles every kernel reaches the floor
// that the sample's own 8 bits set; a sinc that passes more of the band passes more of that
// rounding too, which belongs to the sample, so there it only has to stay on the floor.
TEST(ToneFigures, EveryKernelAt48000Hz) {
    for (size_t cycle : {4, 8, 16, 32, 64}) {
        const ToneCase t{48000, cycle};
        std::printf("%zu-byte cycle: authentic %.1f dB", cycle, authentic_thd_n(t));
        const double cubic = hq_thd_n(t, hq::Kernel::kCubic);
        for (const hq::Kernel kernel : hq::kKernels) {
            const double figure = kernel == hq::Kernel::kCubic ? cubic : hq_thd_n(t, kernel);
            const std::string name(hq::kernel_name(kernel));
            std::printf(", %s %.1f dB", name.c_str(), figure);
            if (kernel >= hq::Kernel::kSinc8) {
                EXPECT_LE(figure, cycle <= 8 ? cubic - 10 : cubic + 1.5)
                    << name << ", " << cycle << "-byte cycle";
            }
        }
        std::printf("\n");
    }
}

}  // namespace
