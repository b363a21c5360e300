// Above the knee the curve is knee + room * tanh(excess / room), which leaves the straight part
// with the same slope, so the bend adds no corner of its own.
#include "hq/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hq {

namespace {

// Four and eight floats, four and eight whole numbers (GCC and Clang vector extensions).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Int8 = int32_t __attribute__((vector_size(32)));
using Short8 = int16_t __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

constexpr float kFull = 32767.0f;

// Rounds to the nearest whole number for |x| below 2^22: adding 1.5 x 2^23 leaves no fraction
// bits, so the addition itself rounds.
template <class Floats>
Floats rounded(Floats x) {
    constexpr float kShift = 12582912.0f;
    return (x + kShift) - kShift;
}

}  // namespace

float soft_limit(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kLimiterKnee) {
        return x;
    }
    constexpr float kRoom = kLimiterCeiling - kLimiterKnee;
    const float limited = kLimiterKnee + kRoom * std::tanh((magnitude - kLimiterKnee) / kRoom);
    return std::copysign(limited, x);
}

namespace {

// The limited frames of both sides, interleaved: each value through `convert` (full scale at 1),
// and below the knee four frames at a time, stored by `store4`.
template <class Sample, class Convert, class Store4>
void limit_frames(std::span<const float> left, std::span<const float> right, std::span<Sample> out,
                  float ceiling, Convert convert, Store4 store4) {
    const size_t n = std::min({left.size(), right.size(), out.size() / 2});
    const float scale = ceiling / kLimiterCeiling;
    const float knee = kLimiterKnee * scale;
    auto limit_one = [&](size_t i) {
        out[2 * i] = convert(soft_limit(left[i] / scale) * scale);
        out[2 * i + 1] = convert(soft_limit(right[i] / scale) * scale);
    };
    // Most frames lie below the knee, where the limiter changes nothing: four at a time, and
    // the few groups with a frame above it one by one through the curve.
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Float4 l;
        Float4 r;
        std::memcpy(&l, &left[i], sizeof l);
        std::memcpy(&r, &right[i], sizeof r);
        const Int4 above = (l > knee) | (l < -knee) | (r > knee) | (r < -knee);
        if ((above[0] | above[1] | above[2] | above[3]) != 0) {
            for (size_t j = i; j < i + 4; ++j) {
                limit_one(j);
            }
            continue;
        }
        store4(l, r, &out[2 * i]);
    }
    for (; i < n; ++i) {
        limit_one(i);
    }
}

}  // namespace

void limit_to_pcm16(std::span<const float> left, std::span<const float> right,
                    std::span<int16_t> out, float ceiling) {
    limit_frames(
        left, right, out, ceiling, [](float x) { return int16_t(rounded(x * kFull)); },
        [](Float4 l, Float4 r, int16_t* at) {
            const Int8 both = __builtin_shufflevector(
                __builtin_convertvector(rounded(l * kFull), Int4),
                __builtin_convertvector(rounded(r * kFull), Int4), 0, 4, 1, 5, 2, 6, 3, 7);
            const Short8 frames = __builtin_convertvector(both, Short8);
            std::memcpy(at, &frames, sizeof frames);
        });
}

void limit_to_float(std::span<const float> left, std::span<const float> right, std::span<float> out,
                    float ceiling) {
    limit_frames(
        left, right, out, ceiling, [](float x) { return x; },
        [](Float4 l, Float4 r, float* at) {
            const Float8 frames = __builtin_shufflevector(l, r, 0, 4, 1, 5, 2, 6, 3, 7);
            std::memcpy(at, &frames, sizeof frames);
        });
}

}  // namespace hq
