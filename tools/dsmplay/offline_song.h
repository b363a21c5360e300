// A module set up for playing on a fresh virtual PC with no card: the player's tables built,
// the ring reset, the song at its start. What runs inside sees the player as the card would.
//
//     run_offline_song(bytes, 22050, [&] { mix_render(samples); });
#pragma once
#include <cstdint>
#include <functional>
#include <span>

// Runs `body` with the module loaded and its song set up (player/offline_render.h); false when
// the module could not be loaded into the machine's memory (it was not run then).
bool run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                      const std::function<void()>& body);
