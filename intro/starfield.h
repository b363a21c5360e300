// The parallax starfield: single-pixel stars drifting right across rows 70 to 159 in three
// speed classes (colour 32 every pass, 33 on even frames, 34 on multiples of 8). Stars pass
// behind every non-zero pixel and erase only pixels that still show their own colour.
//
//     stars_seed(xs, ys, colours, 150);          // once: random places, nothing drawn
//     stars_step(xs, ys, colours, 150, frame);   // every pass: move, draw, erase
//
// The arrays belong to the caller; the generator's state is the one instance `stars`, kept with
// the program's run (pc/program_state.h).
#pragma once
#include <cstdint>

struct StarsState {
    uint32_t random_state = 0;
};

extern constinit thread_local StarsState stars;

// Seeds the generator from the low 16 bits of the calendar time in seconds.
void stars_random_seed(uint16_t seed);
// A value from 0 to 32,767.
uint16_t stars_random_next();
// (r * n) / 32,768 for a fresh value r: 0 to n - 1.
int16_t stars_random(int16_t n);

void stars_seed(int16_t* x, int16_t* y, int16_t* colour, int16_t count);
void stars_step(int16_t* x, int16_t* y, int16_t* colour, int16_t count, int16_t frame);
