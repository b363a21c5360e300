// The player's far entry points: find the card, start a module, stop it.
//
//     if (player_init() == 0 && player_start(module_segment, 22050) == 0) {
//         ...                  // the music plays from the timer interrupt
//     }
//     player_stop();           // harmless when nothing plays
//
// The module block must stay where it is, unchanged, until player_stop has returned.
// The state is the one instance `player`, kept with the program's run (pc/program_state.h).
#pragma once
#include <cstdint>

struct PlayerState {
    uint16_t playing = 0;      // 1 from a successful player_start to player_stop
    bool song_loaded = false;  // a song has been set up: the control operations may act
};

extern constinit thread_local PlayerState player;

// Where the output ring and the mix buffer lie, as byte offsets into their 3072-byte stretch.
struct RingLayout {
    uint16_t ring = 0;
    uint16_t buffer = 0;
};

// The layout for a stretch at physical address `stretch`: the ring goes behind the mix buffer
// when it would otherwise cross a 64 KiB page.
RingLayout player_ring_layout(uint32_t stretch);

// 0 when a card was found and the player is ready, -1 otherwise.
int16_t player_init();
// 0 when the module in the block at `module_segment` plays, -1 when refused.
int16_t player_start(uint16_t module_segment, uint16_t mixing_rate_hz);
void player_stop();
uint16_t player_playing();
