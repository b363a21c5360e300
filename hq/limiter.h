// The soft limiter between the float mix and its output (16-bit, or float): straight up to the
// knee, then a curve that bends smoothly towards the ceiling and never passes it, so loud passages
// are rounded off instead of clipped and no sample reaches full scale.
#pragma once
#include <cstdint>
#include <span>

namespace hq {

inline constexpr float kLimiterKnee = 0.7f;      // of full scale: -3 dB
inline constexpr float kLimiterCeiling = 0.98f;  // approached, never passed

float soft_limit(float x);

// Limits the two sides (floats, full scale at 1) into interleaved 16-bit frames: `out` holds
// twice as many values as each side. A lower `ceiling` scales the whole curve down, its knee
// with it.
void limit_to_pcm16(std::span<const float> left, std::span<const float> right,
                    std::span<int16_t> out, float ceiling = kLimiterCeiling);
// The same frames as floats, full scale at 1, before they are rounded to 16 bits.
void limit_to_float(std::span<const float> left, std::span<const float> right, std::span<float> out,
                    float ceiling = kLimiterCeiling);

}  // namespace hq
