// The kernels' tap weights. The sincs are windowed by a Kaiser window and cut off a little below
// the source's Nyquist frequency, so that the images of a sample played slower than the output
// rate fall in the window's stop band.
#include "hq/kernel.h"

#include <cmath>
#include <numbers>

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

double kaiser_beta(int taps) {
    return taps <= 8 ? 6.0 : 8.5;
}

// The weight of the source sample at `distance` from the point interpolated.
double weight(HqKernel kernel, int taps, double distance) {
    const double x = std::abs(distance);
    switch (kernel) {
        case HqKernel::kLinear:
            return x < 1 ? 1 - x : 0;
        case HqKernel::kCubic:
            if (x < 1) {
                return 1.5 * x * x * x - 2.5 * x * x + 1;
            }
            return x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
        case HqKernel::kSinc8:
        case HqKernel::kSinc16: {
            const double half = taps / 2.0;
            if (x >= half) {
                return 0;
            }
            const double t = std::numbers::pi * kSincCutoff * distance;
            const double sinc = t == 0 ? 1 : std::sin(t) / t;
            const double r = distance / half;
            const double beta = kaiser_beta(taps);
            return sinc * bessel_i0(beta * std::sqrt(1 - r * r)) / bessel_i0(beta);
        }
    }
    return 0;
}

}  // namespace

int hq_kernel_taps(HqKernel kernel) {
    switch (kernel) {
        case HqKernel::kLinear:
            return 2;
        case HqKernel::kCubic:
            return 4;
        case HqKernel::kSinc8:
            return 8;
        case HqKernel::kSinc16:
            return 16;
    }
    return 2;
}

HqKernelTable::HqKernelTable(HqKernel kernel)
    : taps_(hq_kernel_taps(kernel)), weights_(size_t(kHqPhases) * size_t(taps_)) {
    for (uint32_t phase = 0; phase < kHqPhases; ++phase) {
        const double fraction = double(phase) / kHqPhases;
        double sum = 0;
        for (int j = 0; j < taps_; ++j) {
            sum += weight(kernel, taps_, (j - taps_ / 2 + 1) - fraction);
        }
        // Rows normalised to 1 keep a constant signal constant at every fraction.
        for (int j = 0; j < taps_; ++j) {
            weights_[size_t(phase) * taps_ + j] =
                float(weight(kernel, taps_, (j - taps_ / 2 + 1) - fraction) / sum);
        }
    }
}

const HqKernelTable& hq_kernel_table(HqKernel kernel) {
    switch (kernel) {
        case HqKernel::kLinear: {
            static const HqKernelTable linear(HqKernel::kLinear);
            return linear;
        }
        case HqKernel::kCubic: {
            static const HqKernelTable cubic(HqKernel::kCubic);
            return cubic;
        }
        case HqKernel::kSinc8: {
            static const HqKernelTable sinc8(HqKernel::kSinc8);
            return sinc8;
        }
        case HqKernel::kSinc16:
            break;
    }
    static const HqKernelTable sinc16(HqKernel::kSinc16);
    return sinc16;
}
