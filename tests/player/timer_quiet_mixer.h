// Test support: a mixer whose refill never finds room, so that timer tests see only the
// timer's own port accesses.
#pragma once
#include "player/mixer.h"

inline uint16_t quiet_play_position() {
    return mix.write_pos;
}

inline void quiet_mixer_reset() {
    mix_reset();
    mix.play_position = quiet_play_position;
}
