// Test support: a mixer whose refill never finds room, so that timer tests see only the
// timer's own port accesses.
#pragma once
#include "player/mixer.h"

inline uint16_t quiet_play_position() {
    return mix.write_pos;
}

// Inside a run: the mixer made quiet.
inline void use_quiet_mixer() {
    mix.play_position = quiet_play_position;
}
