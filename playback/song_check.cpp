/*
 * Turns a file's bytes into a module that the player's validator accepts, stopping at the first
 * step that refuses with a message. checked_song tests the size before it parses anything, imports
 * the bytes, then validates the module at the given mixing rate. Memory is not part of that:
 * fits_in_memory is asked separately, of the imported song.
 */
#include "playback/song_check.h"

#include "import/conversion_report.h"
#include "playback/offline_song.h"
#include "player/module_validation.h"

namespace playback {

base::Result<void> fits_in_a_song_file(uint64_t size_bytes) {
    if (size_bytes <= kLargestSongFileBytes) {
        return {};
    }
    return base::Error{"larger than any module the player can hold (" +
                       std::to_string(kLargestSongFileBytes) + " bytes at most)"};
}

base::Result<import::ImportedSong> checked_song(std::span<const uint8_t> bytes,
                                                uint16_t mixing_rate_hz) {
    if (auto fits = fits_in_a_song_file(bytes.size()); !fits) {
        return fits.error();
    }
    auto imported = import::import_song(bytes);
    if (!imported) {
        return imported.error();
    }
    import::ImportedSong& song = *imported;
    // A value here is a fault, not a success. For a MOD it concerns the converted module, so the
    // message says so.
    if (const auto fault = validate_module(song.dsm, mixing_rate_hz)) {
        return base::Error{(song.from_mod ? "its conversion: " : "") + *fault};
    }
    // song is a reference into imported, so without the move the whole song would be copied.
    return std::move(song);
}

base::Result<void> fits_in_memory(const import::ImportedSong& song) {
    if (song.dsm.size() <= largest_module_bytes()) {
        return {};
    }
    return base::Error{std::string("too large for the player's memory: ") +
                       (song.from_mod ? "its conversion has " : "") +
                       import::with_thousands(song.dsm.size()) +
                       " bytes, and the player's 16-bit paragraph addresses reach " +
                       import::with_thousands(largest_module_bytes())};
}

}  // namespace playback
