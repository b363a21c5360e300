// The virtual PCs that songs play on, and a module set up for playing on one with no card: the
// player's tables built, the ring reset, the song at its start. What runs inside sees the
// player as the card would.
//
//     auto ran = playback::run_offline_song(bytes, 22050, [&] { mix_render(samples); });
//     if (!ran) return base::Error{name + ": " + ran.error().message};
#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "base/result.h"
#include "pc/machine.h"

namespace playback {

// The machine songs play on: all the memory real-mode addresses reach, and a program image
// that holds only the player's own areas, so that a module may be as large as the player's
// 16-bit paragraph addresses reach.
pc::MachineConfig player_machine_config(bool sound_card);

// The largest module that loads into that machine, in bytes.
uint32_t largest_module_bytes();

// Runs `body` with the module loaded and its song set up (player/offline_render.h). Fails when
// the module does not fit the machine's memory or the player cannot play it at that rate (the
// body was not run then), or when the run crashed the machine, with the machine's message.
base::Result<void> run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                                    const std::function<void()>& body);

}  // namespace playback
