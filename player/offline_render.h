// Offline rendering: a song played with no card, its samples made by the refill's own mixing
// and conversion, so that a render is byte for byte what the ring would receive.
//
//     if (offline_song_start(module_segment, 22050)) {
//         mix_render(samples);         // the next samples, as successive refills make them
//         restart_offline_song();      // back to the start, as a new player_start would go
//     }
#pragma once
#include <cstdint>
#include <span>

// Sets the song of the module at `module_segment` up at `mixing_rate_hz`, builds the tables
// and resets the ring; false, with nothing set up, when the player cannot play the module at that
// rate (seq_check_module).
bool offline_song_start(uint16_t module_segment, uint16_t mixing_rate_hz);

// Sets the song started by offline_song_start back to its start.
void restart_offline_song();

// Fills `out` with the next output samples exactly as successive refills would put them in the
// ring (the ring is used as the conversion target, so this is for offline use only).
void mix_render(std::span<uint8_t> out);
