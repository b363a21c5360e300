// The format's limits, in one place for the two that check a module before it plays:
//
//     if (auto fault = validate_module(bytes, 22050)) std::cerr << name << ": " << *fault;
//     if (!module_playable(block, 22050)) return -1;   // player_start, through seq_check_module
//
// `module_playable` holds the limits that the player cannot do without: a module within them
// plays without the player reading outside the module's bytes, writing past its own state,
// dividing by zero or searching the order list for ever. `validate_module`, for a file from
// outside, holds those and the rest of the format as well (counts of at least 1, volumes,
// loops, the channels and instruments of events), and says what is wrong.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The first fault found, as a message without the file name, or nullopt for a good module.
std::optional<std::string> validate_module(std::span<const uint8_t> module,
                                           uint16_t mixing_rate_hz);

// True when the player can play the module at `mixing_rate_hz`.
bool module_playable(std::span<const uint8_t> module, uint16_t mixing_rate_hz);
