// The discrete Fourier transform the sound tests measure spectra with.
#pragma once
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace host::testing {

// Transforms `x` (a power of two long) in place, by radix 2.
inline void fourier_transform(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; ++k, w *= turn) {
                const std::complex<double> odd = x[i + k + length / 2] * w;
                x[i + k + length / 2] = x[i + k] - odd;
                x[i + k] += odd;
            }
        }
    }
}

}  // namespace host::testing
