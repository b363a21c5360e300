// --patterns: every pattern of the module that plays as text, one line per row and one column
// per channel, each cell written whole as the players write it.
#include <cstdio>
#include <vector>

#include "playback/song_info.h"
#include "player/module_format.h"
#include "player/sequencer.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {

void patterns_command(const import::ImportedSong& song, std::ostream& out) {
    const int patterns = song.dsm[kDsmPatternCount];
    const int channels = seq.channel_count;
    const std::vector<playback::PatternCell> cells =
        playback::read_pattern_cells(patterns, channels);
    auto cell = cells.begin();
    for (int p = 0; p < patterns; ++p) {
        out << "pattern " << p;
        if (song.from_mod && p >= song.from_mod->mod.pattern_count) {
            out << " (MOD pattern " << unsigned(song.from_mod->origin.mod_pattern[size_t(p)])
                << " with its loops unrolled)";
        }
        out << "\n";
        for (int row = 0; row < kRowsPerPattern; ++row) {
            char number[4];
            std::snprintf(number, sizeof number, "%02d", row);
            out << number;
            for (int c = 0; c < channels; ++c, ++cell) {
                out << " | " << playback::cell_text(*cell, playback::CellFit::kWhole);
            }
            out << "\n";
        }
    }
}

}  // namespace dsmplay
