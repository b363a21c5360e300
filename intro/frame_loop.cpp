#include "intro/frame_loop.h"
#include "intro/intro_state.h"
#include "intro/starfield.h"
#include "intro/typewriter.h"

void intro_frame_pass() {
    stars_step(intro.stars_x.data(), intro.stars_y.data(), intro.stars_colour.data(), kStarCount,
               int16_t(intro.frame));
    text_step();
    intro_draw_borders();
    intro_cycle_colour();
    ++intro.frame;  // wraps from 65,535 to 0
    if (intro.frame % 10 == 0) {
        ++intro.cycle_index;
    }
}
