// A song from outside made ready for the player, as dsmplay and the web player page take it:
// read as a DSM module or converted from a MOD (import/), then checked by the player's own
// validator. Refusals are messages to put after the file's name.
//
//     auto song = playback::checked_song(bytes, 22050);
//     if (!song) return base::Error{name + ": " + song.error().message};
#pragma once
#include <cstdint>
#include <span>

#include "base/result.h"
#include "import/import.h"

namespace playback {

base::Result<import::ImportedSong> checked_song(std::span<const uint8_t> bytes,
                                                uint16_t mixing_rate_hz);

// Whether the song fits the player's memory on the virtual PC, or by how much it does not.
base::Result<void> fits_in_memory(const import::ImportedSong& song);

}  // namespace playback
