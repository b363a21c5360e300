// Any input: read as dsmplay reads a file (import::import_song). A MOD that converts must give a
// module that passes validation, and its first 4,096 samples are played through the refill's mixing
// path; anything else must be refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "import/import.h"
#include "playback/offline_song.h"
#include "player/module_validation.h"
#include "player/offline_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto imported = import::import_song(std::span<const uint8_t>(data, size));
    if (!imported) {
        if (imported.error().message.empty()) std::abort();
        return 0;
    }
    const import::ImportedSong* song = &*imported;
    if (!song->from_mod) return 0;  // DSM input is the other target's
    if (validate_module(song->dsm, 22050)) std::abort();
    std::vector<uint8_t> samples(4096);
    // A conversion too large for the player's memory is refused, as dsmplay refuses it.
    static_cast<void>(playback::run_offline_song(song->dsm, 22050, [&] { mix_render(samples); }));
    return 0;
}
