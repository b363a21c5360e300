// The intro driver: its state and the pieces of its sequence, the start-up pause and the steps
// of one frame-loop pass.
//
//     intro_pause();       // 5,000 reads of 3DAh that find the vertical retrace bit set
//     intro_frame_pass();  // stars, typewriter, borders, colour 3, frame counter
//
// The state is the one instance `intro`, kept with the program's run (pc/program_state.h).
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

extern constinit thread_local IntroState intro;

void intro_pause();
void intro_draw_borders();
void intro_cycle_colour();
void intro_frame_pass();
