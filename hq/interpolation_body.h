// The interpolation loops, compiled once for each instruction set by the file that includes
// this one (interpolation.cpp, interpolation_avx2.cpp). Everything here has internal linkage,
// so the variants never mix.
//
// A frame's value: the kernel's row for the phase that the top bits of the position's fraction
// pick (for a fine table, of the position nudged at random by up to a row; for a table that
// interpolates, the row plus t times its step to the next, t being the fraction's bits below
// the phase's), times the source samples under the taps. Products are
// summed in lanes of eight (four for the kernels of four taps, straight for the shorter ones),
// and the lanes of four frames are added across together, in the same order as one frame's
// alone. The value is then added to both sides at the run's gains; a run without a ramp skips
// the slopes, which add nothing to its gains.
#pragma once
#include <array>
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

// Loads and stores through memcpy, which compiles to unaligned moves.
template <class V>
void load(V& v, const float* at) {
    std::memcpy(&v, at, sizeof v);
}

// The kernels of 8 taps and more sum in eight lanes, the shorter ones in four.
template <int kTaps>
using Lanes = std::conditional_t<kTaps == 4, Float4, Float8>;

// The kernels of one and two taps, whose frames are summed straight.
template <int kTaps>
float short_frame_value(const float* data, const float* row) {
    if constexpr (kTaps == 1) {
        return data[0] * row[0];
    } else {
        return data[0] * row[0] + data[1] * row[1];
    }
}

// The products of the taps from `j` on, as many as there are lanes: with kBetween the weights
// are the row's plus t times its steps, which follow the row's `taps` weights.
template <int kTaps, bool kBetween>
void products(Lanes<kTaps>& p, const float* data, const float* row, float t, int taps, int j) {
    Lanes<kTaps> w;
    Lanes<kTaps> x;
    load(w, row + j);
    if constexpr (kBetween) {
        Lanes<kTaps> d;
        load(d, row + taps + j);
        w += t * d;
    }
    load(x, data + j);
    p = w * x;
}

// The products of one frame, summed lane by lane into `sum`; `taps` is used when kTaps is 0.
// (Eight lanes go by reference: passed by value they would need AVX's calling convention.)
template <int kTaps, bool kBetween>
void frame_lanes(Lanes<kTaps>& sum, const float* data, const float* row, float t, int taps) {
    constexpr int kLanes = sizeof(Lanes<kTaps>) / sizeof(float);
    const int n = kTaps > 0 ? kTaps : taps;
    products<kTaps, kBetween>(sum, data, row, t, n, 0);
    for (int j = kLanes; j < n; j += kLanes) {
        Lanes<kTaps> p;
        products<kTaps, kBetween>(p, data, row, t, n, j);
        sum += p;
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

// One frame's value, alone.
template <int kTaps, bool kBetween>
float frame_value_at(const float* data, const float* row, float t, int taps) {
    if constexpr (kTaps == 1 || kTaps == 2) {
        return short_frame_value<kTaps>(data, row);
    } else {
        Lanes<kTaps> sum;
        frame_lanes<kTaps, kBetween>(sum, data, row, t, taps);
        return frame_value(sum);
    }
}

// Nudges of up to the width of a fine table's row, random, one for each of 2^10 fractions: a
// position is nudged by the one of its fraction's top bits.
constexpr int kNudgeBits = 10;
constexpr std::array<uint32_t, size_t{1} << kNudgeBits> kNudges = [] {
    std::array<uint32_t, size_t{1} << kNudgeBits> nudges{};
    uint64_t state = 0x9E37'79B9'7F4A'7C15u;
    for (uint32_t& nudge : nudges) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        nudge = uint32_t(state >> 32) >> kFinePhaseBits;
    }
    return nudges;
}();

template <int kTaps, bool kBetween, bool kRamp>
void add_interpolated(const float* data, uint64_t& position_io, uint64_t step, KernelRows kernel,
                      float* left, float* right, int frames, RunGains gains) {
    uint64_t position = position_io;
    const int taps = kTaps > 0 ? kTaps : kernel.taps;
    const size_t row_floats = size_t(taps) * (kBetween ? 2 : 1);
    // Nearest has one row, and a shift by the whole fraction's width would be undefined.
    const int phase_shift = kTaps == 1 ? kFractionBits - 1 : kFractionBits - kernel.phase_bits;
    const uint32_t between_mask = (1u << phase_shift) - 1;
    const float between_scale = 1.0f / float(1u << phase_shift);
    auto row_at = [&](uint32_t phase) {
        return kernel.rows + (kTaps == 1 ? 0 : size_t(phase) * row_floats);
    };
    auto source_at = [&](uint64_t at) { return data + (at >> kFractionBits); };
    // A fine table's row is the one below the position or the one above, at random in
    // proportion to the position's distance from each: the position is nudged forward by up to
    // a row's width before its row is taken. Taking always the row below would add tones beside
    // a pure tone (86 dB down at worst for a tone at half the sample's Nyquist frequency, with
    // 2^13 rows); at random that error is spread as noise. The nudge is drawn by the fraction's
    // own top bits, so that a frame takes the same row however a run is cut. Nearest, which
    // reads what the player reads, and the tables between whose rows weights are interpolated,
    // are not nudged.
    constexpr bool kNudged = !kBetween && kTaps != 1;
    auto nudged = [&](uint64_t at) {
        if constexpr (kNudged) {
            return at + kNudges[uint32_t(at) >> (kFractionBits - kNudgeBits)];
        } else {
            return at;
        }
    };
    auto add_to_sides = [&](auto* l_at, auto* r_at, const auto& values, const auto& offsets) {
        if constexpr (kRamp) {
            *l_at += values * (gains.left + gains.left_slope * offsets);
            *r_at += values * (gains.right + gains.right_slope * offsets);
        } else {
            *l_at += values * gains.left;
            *r_at += values * gains.right;
        }
    };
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
            Float4 ts{};
            Words phases{};
            if constexpr (kBetween) {
                phases = lows >> phase_shift;
                ts = __builtin_convertvector(Ints(lows & between_mask), Float4) * between_scale;
            }
            const uint64_t at0 = nudged(position);
            const uint64_t at1 = nudged(position + step);
            const uint64_t at2 = nudged(position + 2 * step);
            const uint64_t at3 = nudged(position + 3 * step);
            auto phase_of = [&](uint64_t at, int k) {
                return kBetween ? phases[k] : uint32_t(at) >> phase_shift;
            };
            Float4 values;
            if constexpr (kTaps == 1 || kTaps == 2) {
                values = Float4{short_frame_value<kTaps>(source_at(at0), row_at(phase_of(at0, 0))),
                                short_frame_value<kTaps>(source_at(at1), row_at(phase_of(at1, 1))),
                                short_frame_value<kTaps>(source_at(at2), row_at(phase_of(at2, 2))),
                                short_frame_value<kTaps>(source_at(at3), row_at(phase_of(at3, 3)))};
            } else {
                Lanes<kTaps> p0;
                Lanes<kTaps> p1;
                Lanes<kTaps> p2;
                Lanes<kTaps> p3;
                frame_lanes<kTaps, kBetween>(p0, source_at(at0), row_at(phase_of(at0, 0)), ts[0],
                                             taps);
                frame_lanes<kTaps, kBetween>(p1, source_at(at1), row_at(phase_of(at1, 1)), ts[1],
                                             taps);
                frame_lanes<kTaps, kBetween>(p2, source_at(at2), row_at(phase_of(at2, 2)), ts[2],
                                             taps);
                frame_lanes<kTaps, kBetween>(p3, source_at(at3), row_at(phase_of(at3, 3)), ts[3],
                                             taps);
                values = frame_values(p0, p1, p2, p3);
            }
            position += 4 * step;
            lows += lows_step;
            Float4 l;
            Float4 r;
            load(l, left + f);
            load(r, right + f);
            add_to_sides(&l, &r, values, Float4{0, 1, 2, 3} + float(f));
            std::memcpy(left + f, &l, sizeof l);
            std::memcpy(right + f, &r, sizeof r);
        }
    }
    for (; f < frames; ++f) {
        const uint64_t at = nudged(position);
        const auto low = uint32_t(at);
        const float t = kBetween ? float(int32_t(low & between_mask)) * between_scale : 0.0f;
        const float value =
            frame_value_at<kTaps, kBetween>(source_at(at), row_at(low >> phase_shift), t, taps);
        position += step;
        add_to_sides(left + f, right + f, value, float(f));
    }
    position_io = position;
}

// The kernels' own lengths get loops of a fixed length, widened sincs one of any multiple of 8;
// runs with a ramp and without, loops of their own.
template <bool kRamp>
void add_interpolated_any(const float* data, uint64_t& position, uint64_t step, KernelRows kernel,
                          float* left, float* right, int frames, RunGains gains) {
    auto run = [&](auto loop) { loop(data, position, step, kernel, left, right, frames, gains); };
    if (kernel.interpolates) {
        switch (kernel.taps) {
            case 24:
                return run(add_interpolated<24, true, kRamp>);
            case 32:
                return run(add_interpolated<32, true, kRamp>);
            default:
                return run(add_interpolated<0, true, kRamp>);
        }
    }
    switch (kernel.taps) {
        case 1:
            return run(add_interpolated<1, false, kRamp>);
        case 2:
            return run(add_interpolated<2, false, kRamp>);
        case 4:
            return run(add_interpolated<4, false, kRamp>);
        case 8:
            return run(add_interpolated<8, false, kRamp>);
        default:
            return run(add_interpolated<16, false, kRamp>);
    }
}

void add_interpolated_any(const float* data, uint64_t& position, uint64_t step, KernelRows kernel,
                          float* left, float* right, int frames, RunGains gains) {
    if (gains.left_slope != 0 || gains.right_slope != 0) {
        add_interpolated_any<true>(data, position, step, kernel, left, right, frames, gains);
    } else {
        add_interpolated_any<false>(data, position, step, kernel, left, right, frames, gains);
    }
}

}  // namespace
}  // namespace hq
