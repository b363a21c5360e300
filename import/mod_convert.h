// A MOD song converted to the parts of a DSM module, with what changed and where each DSM
// order entry and row came from in the MOD.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "import/conversion_report.h"
#include "import/dsm_song.h"
#include "import/mod_song.h"

struct SongOrigin {
    std::vector<uint8_t> mod_order;                      // per DSM order entry
    std::vector<uint8_t> mod_pattern;                    // per DSM pattern
    std::vector<std::array<uint8_t, kDsmRows>> mod_row;  // per DSM pattern and row
};

struct ModConversion {
    DsmSong dsm;
    ConversionReport report;
    SongOrigin origin;
};

ModConversion convert_mod(const ModSong& song);
