// Above the knee the curve is knee + room * tanh(excess / room), which leaves the straight part
// with the same slope, so the bend adds no corner of its own.
#include "hq/limiter.h"

#include <cmath>

float hq_soft_limit(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kHqLimiterKnee) {
        return x;
    }
    constexpr float kRoom = kHqLimiterCeiling - kHqLimiterKnee;
    const float limited = kHqLimiterKnee + kRoom * std::tanh((magnitude - kHqLimiterKnee) / kRoom);
    return std::copysign(limited, x);
}

void hq_limit_to_pcm16(std::span<const float> mix, std::span<int16_t> out) {
    for (size_t i = 0; i < mix.size() && i < out.size(); ++i) {
        out[i] = int16_t(std::lrint(hq_soft_limit(mix[i]) * 32767.0f));
    }
}
