// Checks a DSM module from outside before the player is let near it: every limit of the format
// that the player itself trusts, so that a module that passes plays without reading outside
// its own bytes, dividing by zero or searching the order list for ever.
//
//     if (auto fault = validate_module(bytes, 22050)) std::cerr << name << ": " << *fault;
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The first fault found, as a message without the file name, or nullopt for a playable module.
std::optional<std::string> validate_module(std::span<const uint8_t> module,
                                           uint16_t mixing_rate_hz);
