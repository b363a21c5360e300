// A song from outside made ready for the player, as dsmplay and the web player page take it:
// read as a DSM module or converted from a MOD (import/), then checked by the player's own
// validator. Refusals are messages to put after the file's name.
//
//     auto checked = checked_song(bytes, 22050);
//     if (auto* fault = std::get_if<std::string>(&checked)) std::cerr << name << ": " << *fault;
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "import/import.h"

std::variant<import::ImportedSong, std::string> checked_song(std::span<const uint8_t> bytes,
                                                             uint16_t mixing_rate_hz);

// Why the song cannot be loaded into the player's memory, or nothing when it can.
std::optional<std::string> memory_fault(const import::ImportedSong& song);
