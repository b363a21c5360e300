// The intro's music: a working copy of the built-in song in a block of conventional memory,
// played by the player from start-up to the key.
//
//     intro_music_start();   // between the palette and the pictures; its status is not needed
//     ...                    // the show
//     intro_music_stop();    // after the key is read
//
// The state is the one instance `intro_music`, kept with the program's run (pc/program_state.h).
#pragma once
#include <cstdint>

struct IntroMusic {
    uint16_t module_segment = 0;  // the block holding the song's copy; 0 while none is allocated
};

extern constinit thread_local IntroMusic intro_music;

inline constexpr uint16_t kIntroMixingRateHz = 22050;

// 0 when the music plays; -1, as the player's entry points fail, when no block could be had,
// no card was found or player_start refused the song.
int16_t intro_music_start();
// Stops the player, whether it was started or not, and releases the block.
int16_t intro_music_stop();
