// The intro driver's state: one instance, `intro`, which intro_reset() returns to its
// program-start values.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int16_t kStarCount = 150;

struct IntroState {
    uint16_t frame = 0;  // counts start-up pause polls, then frame-loop passes (wraps at 65,536)
    uint16_t cycle_index = 0;  // colour-cycle step, +1 whenever `frame` becomes a multiple of 10
    std::array<int16_t, kStarCount> stars_x{};
    std::array<int16_t, kStarCount> stars_y{};
    std::array<int16_t, kStarCount> stars_colour{};
};

extern IntroState intro;

void intro_reset();
