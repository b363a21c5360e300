// Live playback of a module through the player on the virtual PC, with a status line and keys.
// dsmplay calls it for `dsmplay FILE` after the module has passed validation.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "hq/hq_mixer.h"
#include "import/mod_convert.h"

struct LiveOptions {
    std::string file_name;               // for messages and the status line
    std::span<const uint8_t> module;     // the file's module (or a MOD's conversion), validated
    const SongOrigin* origin = nullptr;  // a MOD's: the status shows its orders and rows
    uint16_t mixing_rate_hz = 22050;
    std::optional<int> repeat;  // play the song this many times, then stop; none: until quit
    bool quiet = false;         // no status line
    bool verbose = false;       // the sound system's own messages on stderr too
};

// The process's exit status: 0 after a normal end or quit, 1 when playback could not start,
// 130 or 143 when SIGINT or SIGTERM ended it.
int dsmplay_live(const LiveOptions& options);

// The same through the high-quality mixer (`dsmplay --hq`); `options.mixing_rate_hz` is the
// rate the player follows the mix at (hq_sequencer_rate_hz).
int dsmplay_live_hq(const LiveOptions& options, const HqSettings& settings);
