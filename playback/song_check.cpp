#include "playback/song_check.h"

#include "import/conversion_report.h"
#include "player/module_validation.h"
#include "playback/offline_song.h"

std::variant<import::ImportedSong, std::string> checked_song(std::span<const uint8_t> bytes,
                                                             uint16_t mixing_rate_hz) {
    auto imported = import::import_song(bytes);
    if (!imported) {
        return imported.error().message;
    }
    import::ImportedSong& song = *imported;
    if (const auto fault = validate_module(song.dsm, mixing_rate_hz)) {
        return (song.from_mod ? "its conversion: " : "") + *fault;
    }
    return std::move(song);
}

std::optional<std::string> memory_fault(const import::ImportedSong& song) {
    if (song.dsm.size() <= largest_module_bytes()) {
        return std::nullopt;
    }
    return std::string("too large for the player's memory: ") +
           (song.from_mod ? "its conversion has " : "") + import::with_thousands(song.dsm.size()) +
           " bytes, and the player's 16-bit paragraph addresses reach " +
           import::with_thousands(largest_module_bytes());
}
