// The pieces of the intro's sequence: the start-up pause and the steps of one frame-loop pass.
//
//     intro_pause();       // 5,000 reads of 3DAh that find the vertical retrace bit set
//     intro_frame_pass();  // stars, typewriter, borders, colour 3, frame counter
#pragma once

void intro_pause();
void intro_draw_borders();
void intro_cycle_colour();
void intro_frame_pass();
