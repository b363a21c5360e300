// The kernels as filters, measured on pure tones: a looped single-cycle sine held on one note.
// Beside the tone, the hq mix adds the kernel's images (copies of the tone around multiples of
// the rate the sample is read at) and, for a sample read faster than the output rate, their
// aliases folded back below the output's Nyquist frequency. The tone's own level against the
// sample's is the passband.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "tests/host/fourier_transform.h"
#include "tests/hq/hq_renders.h"

namespace {

using namespace hq_test;

constexpr size_t kFrames = 32768;  // measured from 0.1 s on
constexpr double kBin = 1.0 / kFrames;
// Components closer than this to each other are not told apart (the window's main lobe).
constexpr size_t kApartBins = 16;
constexpr double kApart = kApartBins * kBin;

double fold(double cycles_per_frame) {
    const double f = cycles_per_frame - std::floor(cycles_per_frame);
    return f > 0.5 ? 1 - f : f;
}

double db(double ratio) {
    return 20 * std::log10(ratio);
}

// Amplitudes of the components of `x` at any frequency, through a Kaiser window of beta 20,
// whose side lobes lie some 150 dB down, far below anything measured.
class Spectrum {
  public:
    explicit Spectrum(std::span<const double> x) {
        const double beta = 20;
        auto i0 = [](double v) {
            double sum = 1;
            double term = 1;
            for (int k = 1; k < 80; ++k) {
                term *= (v / (2 * k)) * (v / (2 * k));
                sum += term;
            }
            return sum;
        };
        double sum = 0;
        for (size_t n = 0; n < x.size(); ++n) {
            const double r = 2.0 * double(n) / double(x.size() - 1) - 1;
            const double w = i0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0(beta);
            windowed_.push_back(x[n] * w);
            sum += w;
        }
        window_sum_ = sum;
    }

    double amplitude(double cycles_per_frame) const {
        std::complex<double> sum = 0;
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * cycles_per_frame);
        std::complex<double> phasor = 1;
        for (size_t n = 0; n < windowed_.size(); ++n) {
            if (n % 1024 == 0) {
                phasor = std::polar(1.0, -2 * std::numbers::pi * cycles_per_frame * double(n));
            }
            sum += windowed_[n] * phasor;
            phasor *= turn;
        }
        return 2 * std::abs(sum) / window_sum_;
    }

    // The amplitudes at every multiple of 1 / x.size() cycles per frame up to half, by the
    // fast transform (x.size() a power of two).
    std::vector<double> bins() const {
        std::vector<std::complex<double>> a(windowed_.begin(), windowed_.end());
        host::testing::fourier_transform(a);
        std::vector<double> out(a.size() / 2);
        for (size_t k = 0; k < out.size(); ++k) {
            out[k] = 2 * std::abs(a[k]) / window_sum_;
        }
        return out;
    }

  private:
    std::vector<double> windowed_;
    double window_sum_ = 0;
};

// A sine of `cycles` cycles in a loop of `length_bytes`, held on `note`.
struct ToneCase {
    uint32_t rate_hz;
    size_t length_bytes;
    size_t cycles;
    uint8_t note;
};

struct Measured {
    double step;      // source samples per output frame
    double tone;      // cycles per frame, before any folding
    double tone_db;   // the tone against the sample's own, at the channel's level
    double worst_db;  // the strongest image or alias against the sample's tone at that level
    int images_measured = 0;
};

// The sample's own amplitude of its tone, full scale at 1.
double sample_amplitude(const ToneCase& t) {
    std::complex<double> sum = 0;
    const double n = double(t.length_bytes);
    for (size_t i = 0; i < t.length_bytes; ++i) {
        const double turn = 2 * std::numbers::pi * double(i * t.cycles) / n;
        sum += double(std::lround(127 * std::sin(turn))) / 128.0 * std::polar(1.0, -turn);
    }
    return 2 * std::abs(sum) / n;
}

Measured measure(const ToneCase& t, hq::Kernel kernel) {
    const auto module = looped_sine_module(t.length_bytes, t.cycles, t.note);
    const double step =
        channel_step(module, hq::sequencer_rate_hz(t.rate_hz)) / hq::frames_per_sample(t.rate_hz);
    const size_t skip = t.rate_hz / 10;
    // At the player's own level: a full-scale sample plays at half of full scale.
    const auto frames =
        render_hq(module, {.rate_hz = t.rate_hz, .kernel = kernel, .gain_db = -hq::kBaseLevelDb},
                  skip + kFrames);
    const std::vector<double> left = side(frames, 0);
    const Spectrum spectrum(std::span<const double>(left).subspan(skip, kFrames));

    // Everything the sample holds lies at multiples of `line`: its tone at `cycles` of them,
    // and the 8-bit rounding's faint components at the others up to the sample's Nyquist
    // frequency.
    const auto n = int(t.length_bytes);
    const auto c = int(t.cycles);
    const double line = step / n;
    const double expected = 0.5 * sample_amplitude(t);
    Measured m{step, c * line, db(spectrum.amplitude(fold(c * line)) / expected), -300};
    // An image of the tone too close to the tone, to a rounding component or to one of their
    // first images, which lie around the sample's Nyquist frequency, is not told apart from it.
    std::vector<double> others{fold(c * line)};
    for (int h = 0; h <= n / 2; ++h) {
        if (h != c) {
            for (const int j : {h, n - h, n + h}) {
                others.push_back(fold(j * line));
            }
        }
    }
    auto near_others = [&](double at) {
        return std::any_of(others.begin(), others.end(),
                           [&](double f) { return std::abs(f - at) < kApart; });
    };
    std::vector<double> images;
    if (c * line > 0.5) {
        images.push_back(fold(c * line));  // the tone itself, folded back
    }
    for (int k = 1; k * step < 64; ++k) {
        images.push_back(fold((k * n - c) * line));
        images.push_back(fold((k * n + c) * line));
    }
    for (const double at : images) {
        if (!near_others(at)) {
            m.worst_db = std::max(m.worst_db, db(spectrum.amplitude(at) / expected));
            ++m.images_measured;
        }
    }
    return m;
}

std::string name_of(const ToneCase& t) {
    return std::to_string(t.rate_hz) + " Hz, " + std::to_string(t.cycles) + " cycle(s) in " +
           std::to_string(t.length_bytes) + " bytes, note " + std::to_string(t.note);
}

// Single-cycle sines of 4 to 16 bytes (tones at a half to an eighth of the sample's Nyquist
// frequency; the 4-byte one holds no other component) from low notes to the highest, so that
// the sample is read at a twelfth to six times the output rate.
std::vector<ToneCase> image_cases() {
    std::vector<ToneCase> cases;
    for (const uint32_t rate : {48000u, 22050u}) {
        for (const size_t bytes : {4, 8, 16}) {
            for (const int note : {13, 25, 37, 49, 61, 72}) {
                cases.push_back({rate, bytes, 1, uint8_t(note)});
            }
        }
    }
    return cases;
}

class Images : public testing::TestWithParam<ToneCase> {};

TEST_P(Images, AndAliasesOfTheDefaultKernelLieAtLeast90DbBelowTheTone) {
    const Measured m = measure(GetParam(), hq::kDefaultKernel);
    std::printf("%s: step %.3f, tone %.1f dB, worst image %.1f dB of %d\n",
                name_of(GetParam()).c_str(), m.step, m.tone_db, m.worst_db, m.images_measured);
    EXPECT_GT(m.images_measured, 10);
    EXPECT_LE(m.worst_db, -90.0);
    if (m.tone < 0.4) {  // below 0.8 of the output's Nyquist frequency the tone keeps its level
        EXPECT_GT(m.tone_db, -1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, Images, testing::ValuesIn(image_cases()));

// Whatever the mix adds beside a pure tone, not only at the images' frequencies: the strongest
// component anywhere outside the tone's main lobe. The default kernel's rows are spaced by
// 1/8,192 of a sample, and a frame that always took the row below its fraction would add tones
// of that misplacement (86 dB down at some notes); picked at random it is thin noise.
TEST(PureTone, NothingBesideItComesWithin90Db) {
    for (const uint32_t rate : {48000u, 22050u}) {
        for (const uint8_t note : {uint8_t{13}, uint8_t{37}, uint8_t{52}}) {
            const size_t skip = rate / 10;
            const auto frames =
                render_hq(looped_sine_module(4, 1, note),
                          {.rate_hz = rate, .gain_db = -hq::kBaseLevelDb}, skip + kFrames);
            const std::vector<double> left = side(frames, 0);
            const std::vector<double> a =
                Spectrum(std::span<const double>(left).subspan(skip, kFrames)).bins();
            const auto tone = size_t(std::max_element(a.begin() + 1, a.end()) - a.begin());
            double strongest = 0;
            for (size_t k = 1; k < a.size(); ++k) {
                if (k + kApartBins < tone || k > tone + kApartBins) {
                    strongest = std::max(strongest, a[k]);
                }
            }
            const double level = db(strongest / a[tone]);
            std::printf("%u Hz, note %d: strongest beside the tone %.1f dB\n", rate, int(note),
                        level);
            EXPECT_LE(level, -90.0) << rate << " Hz, note " << int(note);
        }
    }
}

// Tones at 0.8 and 0.9 of the sample's Nyquist frequency (2 cycles in 5 bytes, 9 in 20), read at
// a third of the output rate: no widening, the kernel alone.
TEST(Passband, IsAtMost1DbDownAt08AndAt3DbAt09OfTheSamplesNyquistFrequency) {
    const double at_08 = measure({48000, 5, 2, 37}, hq::kDefaultKernel).tone_db;
    const double at_09 = measure({48000, 20, 9, 37}, hq::kDefaultKernel).tone_db;
    std::printf("0.8: %.2f dB, 0.9: %.2f dB\n", at_08, at_09);
    EXPECT_GT(at_08, -1.0);
    EXPECT_GT(at_09, -3.0);
}

// A sample read faster than the output rate goes through the kernel widened to the next step of
// its ladder above the step. A tone just below 0.8 of the output's Nyquist frequency then loses
// at most 3 dB, for every note from the first widened one to the highest. The tone is made of
// whole cycles in 64 bytes, as many as stay below 0.8 at the note's step.
TEST(WidthLadder, NoNoteLosesMoreThan3DbBelow08OfTheOutputsNyquistFrequency) {
    for (const uint32_t rate : {48000u, 22050u}) {
        double worst = 0;
        for (uint8_t note = 1; note <= 72; ++note) {
            const double step = channel_step(sine_module(64, note), hq::sequencer_rate_hz(rate)) /
                                hq::frames_per_sample(rate);
            const auto cycles = size_t(0.4 * 64 / step);
            if (step <= 1 || cycles == 0) {
                continue;
            }
            const Measured m = measure({rate, 64, cycles, note}, hq::kDefaultKernel);
            worst = std::min(worst, m.tone_db);
            EXPECT_GT(m.tone_db, -3.0) << rate << " Hz, note " << int(note) << ", step " << step
                                       << ", tone at " << 2 * m.tone << " of Nyquist";
        }
        std::printf("%u Hz: the tone loses %.2f dB at most\n", rate, -worst);
    }
}

// The figures of hq/README.md for every kernel: the passband at 0.8, 0.9 and 0.95 of the
// sample's Nyquist frequency, and the strongest image over low and middle notes (read slower
// than the output rate) for the 4-byte tone and for a 3-byte one (a tone at two thirds of the
// sample's Nyquist frequency, whose first image lies at four thirds of it, inside the kernels'
// transition).
TEST(FilterFigures, EveryKernel) {
    for (const hq::Kernel kernel : hq::kKernels) {
        double worst4 = -300;
        double worst3 = -300;
        for (const uint32_t rate : {48000u, 22050u}) {
            for (const uint8_t note : {uint8_t{13}, uint8_t{25}, uint8_t{37}}) {
                worst4 = std::max(worst4, measure({rate, 4, 1, note}, kernel).worst_db);
                worst3 = std::max(worst3, measure({rate, 3, 1, note}, kernel).worst_db);
            }
        }
        std::printf(
            "%-7s passband %.2f %.2f %.2f dB; images of a 4-byte tone %.1f dB, of a "
            "3-byte tone %.1f dB\n",
            std::string(hq::kernel_name(kernel)).c_str(),
            measure({48000, 5, 2, 37}, kernel).tone_db, measure({48000, 20, 9, 37}, kernel).tone_db,
            measure({48000, 40, 19, 37}, kernel).tone_db, worst4, worst3);
    }
}

}  // namespace
