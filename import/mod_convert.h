// A MOD song converted to the parts of a DSM module, with what changed and where each DSM
// order entry and row came from in the MOD.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "import/conversion_report.h"
#include "import/dsm_song.h"
#include "import/mod_song.h"

namespace import {

struct SongPlace {
    uint8_t order = 0;
    uint8_t pattern = 0;
    uint8_t row = 0;
};

struct SongOrigin {
    std::vector<uint8_t> mod_order;                             // per DSM order entry
    std::vector<uint8_t> mod_pattern;                           // per DSM pattern
    std::vector<std::array<uint8_t, kRowsPerPattern>> mod_row;  // per DSM pattern and row

    // The MOD's order entry, pattern and row of a DSM one; numbers outside the conversion (a
    // pending jump's order) stay as they are.
    SongPlace mod_place(SongPlace dsm) const {
        SongPlace place = dsm;
        if (dsm.order < mod_order.size()) {
            place.order = mod_order[dsm.order];
        }
        if (dsm.pattern < mod_pattern.size()) {
            place.pattern = mod_pattern[dsm.pattern];
            place.row = mod_row[dsm.pattern][dsm.row % kRowsPerPattern];
        }
        return place;
    }
};

// Where the MOD places a channel in stereo (8xx, E8x), which DSM cannot hold: from the row tick
// that reads this DSM pattern and row on, the channel stands at `position`, 0 left to 255
// right. The conversion carries them beside the module for the high-quality mix.
struct PanEvent {
    uint8_t pattern = 0;
    uint8_t row = 0;
    uint8_t channel = 0;
    uint8_t position = 128;
};

struct ModConversion {
    DsmSong dsm;
    ConversionReport report;
    SongOrigin origin;
    std::vector<PanEvent> panning;  // in pattern and row order
};

ModConversion convert_mod(const ModSong& song);

}  // namespace import
