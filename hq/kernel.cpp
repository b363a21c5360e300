// The kernels' tap weights. The sincs are windowed by a Kaiser window and cut off a little below
// the source's Nyquist frequency, so that the images of a sample played slower than the output
// rate fall in the window's stop band.
#include "hq/kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace hq {

namespace {

constexpr double kSincCutoff = 0.92;  // of the source's Nyquist frequency

double bessel_i0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 32; ++k) {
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
        case Kernel::kLinear:
            return x < 1 ? 1 - x : 0;
        case Kernel::kCubic:
            if (x < 1) {
                return 1.5 * x * x * x - 2.5 * x * x + 1;
            }
            return x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
        case Kernel::kSinc8:
        case Kernel::kSinc16: {
            const double half = taps / 2.0;
            if (x >= half) {
                return 0;
            }
            const double t = std::numbers::pi * cutoff * distance;
            const double sinc = t == 0 ? 1 : std::sin(t) / t;
            const double r = distance / half;
            const double beta = kernel == Kernel::kSinc8 ? 6.0 : 8.5;
            return sinc * bessel_i0(beta * std::sqrt(1 - r * r)) / bessel_i0(beta);
        }
    }
    return 0;
}

bool widens(Kernel kernel) {
    return kernel == Kernel::kSinc8 || kernel == Kernel::kSinc16;
}

}  // namespace

int kernel_taps(Kernel kernel) {
    switch (kernel) {
        case Kernel::kLinear:
            return 2;
        case Kernel::kCubic:
            return 4;
        case Kernel::kSinc8:
            return 8;
        case Kernel::kSinc16:
            return 16;
    }
    return 2;
}

namespace {

double width_of(int widening) {
    return std::exp2(widening / 2.0);
}

// A widened sinc keeps its shape over width times as many source samples, in taps rounded up to
// a multiple of 8.
int taps_of(Kernel kernel, int widening) {
    if (!widens(kernel)) {
        return kernel_taps(kernel);
    }
    return int(std::ceil(kernel_taps(kernel) * width_of(widening) / 8)) * 8;
}

}  // namespace

int kernel_widening(Kernel kernel, uint64_t step) {
    const double source_per_frame = double(step) / 4294967296.0;
    int widening = 0;
    while (widens(kernel) && widening + 1 < kWidenings && source_per_frame > width_of(widening) &&
           taps_of(kernel, widening + 1) <= kMaxTaps) {
        ++widening;
    }
    return widening;
}

KernelTable::KernelTable(Kernel kernel, int widening)
    : taps_(taps_of(kernel, widening)), weights_(size_t(kPhases) * size_t(taps_)) {
    const double cutoff = kSincCutoff / width_of(widening);
    for (uint32_t phase = 0; phase < kPhases; ++phase) {
        const double fraction = double(phase) / kPhases;
        // Tap j weighs the source sample j - taps/2 + 1 whole samples from the position.
        const int first_tap = 1 - taps_ / 2;
        auto distance = [&](int j) { return double(j + first_tap) - fraction; };
        double sum = 0;
        for (int j = 0; j < taps_; ++j) {
            sum += weight(kernel, taps_, cutoff, distance(j));
        }
        // Rows normalised to 1 keep a constant signal constant at every fraction.
        for (int j = 0; j < taps_; ++j) {
            weights_[size_t(phase) * size_t(taps_) + size_t(j)] =
                float(weight(kernel, taps_, cutoff, distance(j)) / sum);
        }
    }
}

const KernelTable& kernel_table(Kernel kernel, int widening) {
    constexpr size_t kKernels = 4;
    static std::array<std::unique_ptr<KernelTable>, kKernels * size_t(kWidenings)> tables;
    static std::array<std::once_flag, kKernels * size_t(kWidenings)> built;
    const int w = widens(kernel) ? std::clamp(widening, 0, kWidenings - 1) : 0;
    const size_t slot = size_t(kernel) * size_t(kWidenings) + size_t(w);
    std::call_once(built[slot], [&] { tables[slot] = std::make_unique<KernelTable>(kernel, w); });
    return *tables[slot];
}

}  // namespace hq
