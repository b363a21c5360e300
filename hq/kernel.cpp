// The kernels' tap weights. The sincs are windowed by a Kaiser window and cut off near the
// source's Nyquist frequency; the window's shape and the cut-off are chosen for each length so
// that the passband reaches as high as it can while the images of a sample played slower than
// the output rate fall in the window's stop band (figures in hq/README.md).
#include "hq/kernel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace hq {

namespace {

struct SincShape {
    double beta;    // the Kaiser window's
    double cutoff;  // of the source's Nyquist frequency
};

SincShape sinc_shape(Kernel kernel) {
    switch (kernel) {
        case Kernel::kSinc8:
            return {6.0, 0.92};
        case Kernel::kSinc16:
            return {9.5, 0.98};
        default:
            return {11.8, 0.98};
    }
}

bool is_sinc(Kernel kernel) {
    return kernel == Kernel::kSinc8 || kernel == Kernel::kSinc16 || kernel == Kernel::kSinc32;
}

double bessel_i0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The weight of the source sample at `distance` from the point interpolated, for a kernel of
// `taps` taps (a sinc's widened ones included) and a sinc's cut-off.
double weight(Kernel kernel, int taps, double cutoff, double distance) {
    const double x = std::abs(distance);
    switch (kernel) {
        case Kernel::kNearest:
            return distance > -1 && distance <= 0 ? 1 : 0;
        case Kernel::kLinear:
            return x < 1 ? 1 - x : 0;
        case Kernel::kCubic:
            if (x < 1) {
                return 1.5 * x * x * x - 2.5 * x * x + 1;
            }
            return x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
        default: {
            const double half = taps / 2.0;
            if (x >= half) {
                return 0;
            }
            const double t = std::numbers::pi * cutoff * distance;
            const double sinc = t == 0 ? 1 : std::sin(t) / t;
            const double r = distance / half;
            const double beta = sinc_shape(kernel).beta;
            return sinc * bessel_i0(beta * std::sqrt(1 - r * r)) / bessel_i0(beta);
        }
    }
}

double width_of(int widening) {
    return std::exp2(double(widening) / kWideningsPerOctave);
}

// A widened sinc keeps its shape over width times as many source samples, in taps rounded up to
// a multiple of 8.
int taps_of(Kernel kernel, int widening) {
    if (!is_sinc(kernel)) {
        return kernel_taps(kernel);
    }
    return int(std::ceil(kernel_taps(kernel) * width_of(widening) / 8 - 1e-9)) * 8;
}

// The fractions at which the kernel's weights are computed; a fine table's rows between two of
// them are interpolated linearly, which stays within 10^-5 of the kernel (images below -100 dB)
// and costs far less than a Bessel function per weight.
constexpr uint32_t kDesignPhases = 1u << kCoarsePhaseBits;

}  // namespace

std::string_view kernel_name(Kernel kernel) {
    switch (kernel) {
        case Kernel::kNearest:
            return "nearest";
        case Kernel::kLinear:
            return "linear";
        case Kernel::kCubic:
            return "cubic";
        case Kernel::kSinc8:
            return "sinc8";
        case Kernel::kSinc16:
            return "sinc16";
        case Kernel::kSinc32:
            return "sinc32";
    }
    return "";
}

std::optional<Kernel> kernel_named(std::string_view name) {
    for (const Kernel kernel : kKernels) {
        if (kernel_name(kernel) == name) {
            return kernel;
        }
    }
    return std::nullopt;
}

int kernel_taps(Kernel kernel) {
    switch (kernel) {
        case Kernel::kNearest:
            return 1;
        case Kernel::kLinear:
            return 2;
        case Kernel::kCubic:
            return 4;
        case Kernel::kSinc8:
            return 8;
        case Kernel::kSinc16:
            return 16;
        case Kernel::kSinc32:
            return 32;
    }
    return 2;
}

int kernel_widening(Kernel kernel, uint64_t step) {
    const double source_per_frame = double(step) / 4294967296.0;
    int widening = 0;
    while (is_sinc(kernel) && widening + 1 < kWidenings && source_per_frame > width_of(widening) &&
           taps_of(kernel, widening + 1) <= kMaxTaps) {
        ++widening;
    }
    return widening;
}

KernelTable::KernelTable(Kernel kernel, int widening)
    : taps_(taps_of(kernel, widening)),
      interpolates_(taps_ > kMaxFineTaps),
      phase_bits_(kernel == Kernel::kNearest ? 0
                  : interpolates_            ? kCoarsePhaseBits
                                             : kFinePhaseBits),
      weights_((size_t(taps_) << phase_bits_) * (interpolates_ ? 2 : 1)) {
    const double cutoff = is_sinc(kernel) ? sinc_shape(kernel).cutoff / width_of(widening) : 1;
    // Tap j weighs the source sample j - (taps - 1) / 2 whole samples from the position.
    const int first_tap = -((taps_ - 1) / 2);
    // The weights at `fraction` past the position, normalised to sum to 1, which keeps a
    // constant signal constant at every fraction.
    auto weights_at = [&](double fraction) {
        std::vector<double> w(size_t(taps_), 0.0);
        double sum = 0;
        for (int j = 0; j < taps_; ++j) {
            w[size_t(j)] = weight(kernel, taps_, cutoff, double(j + first_tap) - fraction);
            sum += w[size_t(j)];
        }
        for (double& v : w) {
            v /= sum;
        }
        return w;
    };
    const uint32_t rows = 1u << phase_bits_;
    const uint32_t design_phases = std::min(rows, kDesignPhases);
    const uint32_t rows_per_phase = rows / design_phases;
    const auto taps = size_t(taps_);
    const size_t row_floats = taps * (interpolates_ ? 2 : 1);
    for (uint32_t phase = 0; phase < design_phases; ++phase) {
        const std::vector<double> here = weights_at(double(phase) / design_phases);
        // The phase's end approached from inside it, where nearest still takes the same sample.
        const std::vector<double> next =
            weights_at(std::nextafter(double(phase + 1) / design_phases, 0.0));
        for (uint32_t k = 0; k < rows_per_phase; ++k) {
            const double t = double(k) / rows_per_phase;
            float* const row = weights_.data() + size_t(phase * rows_per_phase + k) * row_floats;
            for (size_t j = 0; j < taps; ++j) {
                row[j] = float(here[j] + t * (next[j] - here[j]));
                if (interpolates_) {
                    row[taps + j] = float(next[j] - here[j]);
                }
            }
        }
    }
}

const KernelTable& kernel_table(Kernel kernel, int widening) {
    constexpr size_t kKernelCount = kKernels.size();
    static std::array<std::unique_ptr<KernelTable>, kKernelCount * size_t(kWidenings)> tables;
    static std::array<std::once_flag, kKernelCount * size_t(kWidenings)> built;
    const int w = is_sinc(kernel) ? std::clamp(widening, 0, kWidenings - 1) : 0;
    const size_t slot = size_t(kernel) * size_t(kWidenings) + size_t(w);
    std::call_once(built[slot], [&] { tables[slot] = std::make_unique<KernelTable>(kernel, w); });
    return *tables[slot];
}

}  // namespace hq
