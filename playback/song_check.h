// A song from outside made ready for the player, as dsmplay and the web player page take it:
// read as a DSM module or converted from a MOD (import/), then checked by the player's own
// validator. Refusals are messages to put after the file's name.
//
//     auto song = playback::checked_song(bytes, 22050);
//     if (!song) return base::Error{name + ": " + song.error().message};
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.h"
#include "import/import.h"
#include "import/mod_format.h"

namespace playback {

// The largest file a song can come in: the largest MOD there can be. (A DSM module larger than
// the player's memory is refused after reading, with its size.)
inline constexpr size_t kLargestSongFileBytes = import::mod::kLargestModBytes;

// Whether a file of `size_bytes` can hold a song at all, or a message saying it cannot, which
// every front end gives alike.
base::Result<void> fits_in_a_song_file(uint64_t size_bytes);

// The song, from a file no larger than kLargestSongFileBytes.
base::Result<import::ImportedSong> checked_song(std::span<const uint8_t> bytes,
                                                uint16_t mixing_rate_hz);

// Whether the song fits the player's memory on the virtual PC, or by how much it does not.
base::Result<void> fits_in_memory(const import::ImportedSong& song);

}  // namespace playback
