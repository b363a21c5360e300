// The interpolation loops, compiled once for each instruction set by the file that includes
// this one (interpolation.cpp, interpolation_avx2.cpp). Everything here has internal linkage,
// so the variants never mix.
//
// A frame's value: the kernel's weights at the position's fraction, interpolated between the
// two phases around it (w = row + t x step to the next row), times the source samples under
// the taps. Products are summed in lanes of eight (four for the short kernels), and the lanes
// of four frames are added across together, in the same order as one frame's alone. The value
// is then added to both sides at the run's gains.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "hq/interpolation.h"

namespace hq {
namespace {

using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

constexpr int kFractionBits = 32;
constexpr int kBetweenPhaseBits = kFractionBits - kPhaseBits;
constexpr float kBetweenPhaseScale = 1.0f / float(1u << kBetweenPhaseBits);

// Loads and stores through memcpy, which compiles to unaligned moves.
template <class V>
void load(V& v, const float* at) {
    std::memcpy(&v, at, sizeof v);
}

// The kernels of 8 taps and more sum in eight lanes, the shorter ones in four.
template <int kTaps>
using Lanes = std::conditional_t<kTaps == 2 || kTaps == 4, Float4, Float8>;

// The products of one frame, summed lane by lane into `sum`; `taps` is used when kTaps is 0.
// (Eight lanes go by reference: passed by value they would need AVX's calling convention.)
template <int kTaps>
void frame_lanes(Lanes<kTaps>& sum, const float* data, const float* row, float t, int taps) {
    const int n = kTaps > 0 ? kTaps : taps;
    const float* const deltas = row + n;
    if constexpr (kTaps == 2) {
        sum = Float4{data[0] * (row[0] + t * deltas[0]), data[1] * (row[1] + t * deltas[1]), 0, 0};
    } else if constexpr (kTaps == 4) {
        Float4 w;
        Float4 d;
        Float4 x;
        load(w, row);
        load(d, deltas);
        load(x, data);
        sum = (w + t * d) * x;
    } else {
        sum = Float8{};
        for (int j = 0; j < n; j += 8) {
            Float8 w;
            Float8 d;
            Float8 x;
            load(w, row + j);
            load(d, deltas + j);
            load(x, data + j);
            sum += (w + t * d) * x;
        }
    }
}

// One frame's value from its lanes: eight lanes are first halved (lane i plus lane i + 4), then
// four lanes l give (l0 + l2) + (l1 + l3).
inline float frame_value(const Float4& l) {
    return (l[0] + l[2]) + (l[1] + l[3]);
}
inline float frame_value(const Float8& l) {
    return frame_value(__builtin_shufflevector(l, l, 0, 1, 2, 3) +
                       __builtin_shufflevector(l, l, 4, 5, 6, 7));
}

// Four frames' values at once, each added up as frame_value adds it.
inline Float4 frame_values(const Float4& p0, const Float4& p1, const Float4& p2, const Float4& p3) {
    const Float4 a =
        __builtin_shufflevector(p0, p1, 0, 4, 1, 5) + __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
    const Float4 b =
        __builtin_shufflevector(p2, p3, 0, 4, 1, 5) + __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
    return __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
}
inline Float4 frame_values(const Float8& p0, const Float8& p1, const Float8& p2, const Float8& p3) {
    // Halved: frames 0 and 1 in one vector, 2 and 3 in the other.
    const Float8 h01 = __builtin_shufflevector(p0, p1, 0, 1, 2, 3, 8, 9, 10, 11) +
                       __builtin_shufflevector(p0, p1, 4, 5, 6, 7, 12, 13, 14, 15);
    const Float8 h23 = __builtin_shufflevector(p2, p3, 0, 1, 2, 3, 8, 9, 10, 11) +
                       __builtin_shufflevector(p2, p3, 4, 5, 6, 7, 12, 13, 14, 15);
    // l0 + l2 and l1 + l3 of each frame, then their sum.
    const Float8 s = __builtin_shufflevector(h01, h23, 0, 1, 8, 9, 4, 5, 12, 13) +
                     __builtin_shufflevector(h01, h23, 2, 3, 10, 11, 6, 7, 14, 15);
    return __builtin_shufflevector(s, s, 0, 4, 2, 6) + __builtin_shufflevector(s, s, 1, 5, 3, 7);
}

template <int kTaps>
void add_interpolated(const float* data, uint64_t& position_io, uint64_t step, const float* rows,
                      int taps, float* left, float* right, int frames, RunGains gains) {
    uint64_t position = position_io;
    const size_t row_floats = 2 * size_t(taps);
    auto lanes_at = [&](Lanes<kTaps>& sum, uint64_t at, uint32_t phase, float t) {
        frame_lanes<kTaps>(sum, data + (at >> kFractionBits), rows + phase * row_floats, t, taps);
    };
    Lanes<kTaps> p0;
    Lanes<kTaps> p1;
    Lanes<kTaps> p2;
    Lanes<kTaps> p3;
    int f = 0;
    if (frames >= 4) {
        // The low words of four frames' positions, which hold the phase and the fraction
        // between phases, advance together.
        using Words = uint32_t __attribute__((vector_size(16)));
        using Ints = int32_t __attribute__((vector_size(16)));
        const auto low_step = uint32_t(step);
        Words lows = uint32_t(position) + Words{0, 1, 2, 3} * low_step;
        const Words lows_step = Words{4, 4, 4, 4} * low_step;
        for (; f + 4 <= frames; f += 4) {
            const Words phases = lows >> kBetweenPhaseBits;
            const Float4 ts =
                __builtin_convertvector(Ints(lows & ((1u << kBetweenPhaseBits) - 1)), Float4) *
                kBetweenPhaseScale;
            lanes_at(p0, position, phases[0], ts[0]);
            lanes_at(p1, position + step, phases[1], ts[1]);
            lanes_at(p2, position + 2 * step, phases[2], ts[2]);
            lanes_at(p3, position + 3 * step, phases[3], ts[3]);
            position += 4 * step;
            lows += lows_step;
            const Float4 values = frame_values(p0, p1, p2, p3);
            const Float4 offsets = Float4{0, 1, 2, 3} + float(f);
            Float4 l;
            Float4 r;
            load(l, left + f);
            load(r, right + f);
            l += values * (gains.left + gains.left_slope * offsets);
            r += values * (gains.right + gains.right_slope * offsets);
            std::memcpy(left + f, &l, sizeof l);
            std::memcpy(right + f, &r, sizeof r);
        }
    }
    for (; f < frames; ++f) {
        const auto low = uint32_t(position);
        const auto between = int32_t(low & ((1u << kBetweenPhaseBits) - 1));
        lanes_at(p0, position, low >> kBetweenPhaseBits, float(between) * kBetweenPhaseScale);
        const float value = frame_value(p0);
        position += step;
        left[f] += value * (gains.left + gains.left_slope * float(f));
        right[f] += value * (gains.right + gains.right_slope * float(f));
    }
    position_io = position;
}

// The kernels' own lengths get loops of a fixed length; widened sincs one of any multiple of 8.
void add_interpolated_any(const float* data, uint64_t& position, uint64_t step, const float* rows,
                          int taps, float* left, float* right, int frames, RunGains gains) {
    switch (taps) {
        case 2:
            return add_interpolated<2>(data, position, step, rows, taps, left, right, frames,
                                       gains);
        case 4:
            return add_interpolated<4>(data, position, step, rows, taps, left, right, frames,
                                       gains);
        case 8:
            return add_interpolated<8>(data, position, step, rows, taps, left, right, frames,
                                       gains);
        case 16:
            return add_interpolated<16>(data, position, step, rows, taps, left, right, frames,
                                        gains);
        case 24:
            return add_interpolated<24>(data, position, step, rows, taps, left, right, frames,
                                        gains);
        case 32:
            return add_interpolated<32>(data, position, step, rows, taps, left, right, frames,
                                        gains);
        default:
            return add_interpolated<0>(data, position, step, rows, taps, left, right, frames,
                                       gains);
    }
}

}  // namespace
}  // namespace hq
