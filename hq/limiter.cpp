// Above the knee the curve is knee + room * tanh(excess / room), which leaves the straight part
// with the same slope, so the bend adds no corner of its own.
#include "hq/limiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest whole number for |x| below 2^22: adding 1.5 x 2^23 leaves no fraction
// bits, so the addition itself rounds. Plain arithmetic, which the compiler vectorises.
float rounded(float x) {
    constexpr float kShift = 12582912.0f;
    return (x + kShift) - kShift;
}

}  // namespace

float hq_soft_limit(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kHqLimiterKnee) {
        return x;
    }
    constexpr float kRoom = kHqLimiterCeiling - kHqLimiterKnee;
    const float limited = kHqLimiterKnee + kRoom * std::tanh((magnitude - kHqLimiterKnee) / kRoom);
    return std::copysign(limited, x);
}

namespace {

bool above_knee(std::span<const float> side) {
    int above = 0;
    for (const float x : side) {
        above |= int(std::abs(x) > kHqLimiterKnee);
    }
    return above != 0;
}

}  // namespace

void hq_limit_to_pcm16(std::span<const float> left, std::span<const float> right,
                       std::span<int16_t> out) {
    const size_t n = std::min({left.size(), right.size(), out.size() / 2});
    // Most blocks stay below the knee, where the limiter changes nothing.
    if (!above_knee(left.first(n)) && !above_knee(right.first(n))) {
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = int16_t(rounded(left[i] * 32767.0f));
            out[2 * i + 1] = int16_t(rounded(right[i] * 32767.0f));
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = int16_t(rounded(hq_soft_limit(left[i]) * 32767.0f));
        out[2 * i + 1] = int16_t(rounded(hq_soft_limit(right[i]) * 32767.0f));
    }
}
