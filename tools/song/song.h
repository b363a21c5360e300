// The song as the compiler holds it between reading the text and writing the module.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/dsm_song.h"
#include "player/module_format.h"
#include "tools/song/instrument.h"

// Limits the song must keep to, besides the module format's (player/module_format.h).
inline constexpr int kSampleSlots = 31;
inline constexpr int kMaxChannels = 16;

// One channel's event in one row; zero fields are absent, as the format reads them.
struct Cell {
    uint8_t note = 0;        // 1 to 72, 0 = none
    uint8_t instrument = 0;  // 1 to 31, 0 = none
    bool has_volume = false;
    uint8_t volume = 0;  // 0 to 64 when has_volume
    bool has_effect = false;
    uint8_t command = 0;    // 0 to 0Fh when has_effect
    uint8_t parameter = 0;  // 0 to FFh when has_effect

    bool empty() const { return note == 0 && instrument == 0 && !has_volume && !has_effect; }
};

// The pattern's name in the source is a label for the reader; the module has no room for it.
struct Pattern {
    // rows[r][c]: row r, channel c.
    std::vector<std::vector<Cell>> rows;
};

// The header's fields are the module's own.
struct Song : import::DsmHeader {
    // Instrument n lives in slot n - 1; a slot without a definition is an unused sample.
    std::array<Instrument, kSampleSlots> instruments{};
    std::vector<Pattern> patterns;
    std::vector<uint8_t> order;
};
