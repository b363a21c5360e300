// dsmplay's virtual PCs, and a module set up for playing on one with no card: the player's
// tables built, the ring reset, the song at its start. What runs inside sees the player as the
// card would.
//
//     run_offline_song(bytes, 22050, [&] { mix_render(samples); });
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "pc/machine.h"

// The machine dsmplay plays on: all the memory real-mode addresses reach, and a program image
// that holds only the player's own areas, so that a module may be as large as the player's
// 16-bit paragraph addresses reach.
pc::MachineConfig player_machine_config(bool sound_card);

// The largest module that loads into that machine, in bytes.
uint32_t largest_module_bytes();

// Runs `body` with the module loaded and its song set up (player/offline_render.h); false when
// the module could not be loaded into the machine's memory (it was not run then), or when the
// run crashed the machine, whose message then goes to `fault` if one is given.
bool run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                      const std::function<void()>& body, std::string* fault = nullptr);
