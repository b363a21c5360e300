// Songs from outside as DSM modules for the player: a DSM module as it is, a MOD module
// recognised by its content and converted. Anything else is refused with a sentence that says
// what it is.
//
//     auto song = import::import_song(bytes);
//     if (!song) {
//         std::cerr << name << ": " << song.error().message << "\n";  // exit 1
//     }
//     play(song->dsm);
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "import/mod_convert.h"
#include "import/mod_song.h"

namespace import {

struct ImportedSong {
    std::vector<uint8_t> dsm;  // the module to play; a DSM input is passed on unchecked
    struct FromMod {
        ModSong mod;  // the MOD as read
        ConversionReport report;
        SongOrigin origin;  // the MOD's order, pattern and row of each DSM order entry and row
        std::vector<PanEvent> panning;  // the MOD's stereo placements, for the hq mix
    };
    std::optional<FromMod> from_mod;  // set when the input was a MOD
};

// The bytes of a file's start that `looks_like_song` needs.
inline constexpr size_t kSongHeadBytes = mod::kLayout31.patterns;

// True when a file of `size_bytes` that begins with `head` (its first kSongHeadBytes, or all of
// a shorter file) is a DSM or a MOD module by its content, whether or not it then plays: how a
// folder's songs are told from its other files without reading them whole.
bool looks_like_song(std::span<const uint8_t> head, uint64_t size_bytes);

// The song, or why the bytes are not one, as a message without the file name.
base::Result<ImportedSong> import_song(std::span<const uint8_t> bytes);

}  // namespace import
