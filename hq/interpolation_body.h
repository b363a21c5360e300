// The interpolation loops, compiled once for each instruction set by the file that includes
// this one (interpolation.cpp, interpolation_avx2.cpp). Everything here has internal linkage,
// so the variants never mix.
//
// A frame's value: the kernel's weights at the position's fraction, interpolated between the
// two phases around it (w = row + t x step to the next row), times the source samples under
// the taps. Products are summed in lanes of eight (four for the short kernels), the lanes
// halved to four, and four frames' four lane sums added across by one transposition, in the
// same order as one frame's alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hq/kernel.h"

namespace {

using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

constexpr int kFractionBits = 32;
constexpr int kBetweenPhaseBits = kFractionBits - kHqPhaseBits;
constexpr float kBetweenPhaseScale = 1.0f / float(1u << kBetweenPhaseBits);

// Loads and stores through memcpy, which compiles to unaligned moves.
template <class V>
void load(V& v, const float* at) {
    std::memcpy(&v, at, sizeof v);
}

// The weighted sum of one frame, in four lane sums; `taps` is used when kTaps is 0.
template <int kTaps>
Float4 frame_sums(const float* data, const float* row, float t, int taps) {
    const int n = kTaps > 0 ? kTaps : taps;
    const float* const deltas = row + n;
    if constexpr (kTaps == 2) {
        const float w0 = row[0] + t * deltas[0];
        const float w1 = row[1] + t * deltas[1];
        return Float4{data[0] * w0, data[1] * w1, 0, 0};
    } else if constexpr (kTaps == 4) {
        Float4 w;
        Float4 d;
        Float4 x;
        load(w, row);
        load(d, deltas);
        load(x, data);
        return (w + t * d) * x;
    } else {
        Float8 sum{};
        for (int j = 0; j < n; j += 8) {
            Float8 w;
            Float8 d;
            Float8 x;
            load(w, row + j);
            load(d, deltas + j);
            load(x, data + j);
            sum += (w + t * d) * x;
        }
        return __builtin_shufflevector(sum, sum, 0, 1, 2, 3) +
               __builtin_shufflevector(sum, sum, 4, 5, 6, 7);
    }
}

template <int kTaps>
void interpolate(const float* data, uint64_t& position, uint64_t step, const float* rows,
                 int taps, float* out, int frames) {
    auto frame_at = [&](uint64_t at) {
        const uint32_t phase = uint32_t(at >> kBetweenPhaseBits) & (kHqPhases - 1);
        const float t = float(uint32_t(at) & ((1u << kBetweenPhaseBits) - 1)) * kBetweenPhaseScale;
        return frame_sums<kTaps>(data + (at >> kFractionBits), rows + size_t(phase) * 2 * size_t(taps),
                                 t, taps);
    };
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        const Float4 p0 = frame_at(position);
        const Float4 p1 = frame_at(position + step);
        const Float4 p2 = frame_at(position + 2 * step);
        const Float4 p3 = frame_at(position + 3 * step);
        position += 4 * step;
        const Float4 a = __builtin_shufflevector(p0, p1, 0, 4, 1, 5) +
                         __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
        const Float4 b = __builtin_shufflevector(p2, p3, 0, 4, 1, 5) +
                         __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
        const Float4 sums =
            __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
        std::memcpy(out + f, &sums, sizeof sums);
    }
    for (; f < frames; ++f) {
        const Float4 p = frame_at(position);
        out[f] = (p[0] + p[2]) + (p[1] + p[3]);
        position += step;
    }
}

// The kernels' own lengths get loops of a fixed length; widened sincs one of any multiple of 8.
void interpolate_any(const float* data, uint64_t& position, uint64_t step, const float* rows,
                     int taps, float* out, int frames) {
    switch (taps) {
        case 2:
            return interpolate<2>(data, position, step, rows, taps, out, frames);
        case 4:
            return interpolate<4>(data, position, step, rows, taps, out, frames);
        case 8:
            return interpolate<8>(data, position, step, rows, taps, out, frames);
        case 16:
            return interpolate<16>(data, position, step, rows, taps, out, frames);
        case 24:
            return interpolate<24>(data, position, step, rows, taps, out, frames);
        case 32:
            return interpolate<32>(data, position, step, rows, taps, out, frames);
        default:
            return interpolate<0>(data, position, step, rows, taps, out, frames);
    }
}

}  // namespace
