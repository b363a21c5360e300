// The intro's music: a working copy of the built-in song in a block of conventional memory,
// played by the player from start-up to the key.
//
//     intro_music_start();   // between the palette and the pictures; its status is not needed
//     ...                    // the show
//     intro_music_stop();    // after the key is read
//
// The state is the one instance `intro_music`.
#pragma once
#include <cstdint>

struct IntroMusic {
    uint16_t module_seg = 0;  // the block holding the song's copy; 0 while none is allocated
};

extern IntroMusic intro_music;

inline constexpr uint16_t intro_mixing_rate = 22050;

// Back to the state of a freshly loaded program, the player's included.
void intro_music_reset();
// 1 when no block could be had or no card was found, else what player_start returned.
int16_t intro_music_start();
// Stops the player, whether it was started or not, and releases the block.
int16_t intro_music_stop();
