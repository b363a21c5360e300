// --patterns: every pattern of the module that plays as text, one line per row and one column
// per channel, read with the sequencer's own row reader.
#include <array>
#include <iomanip>
#include <sstream>
#include <vector>

#include "player/module_format.h"
#include "player/sequencer.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {
namespace {

// "C-2" for note 25, twelve notes to the octave from note 1 = C-0; "..." for none.
std::string note_name(uint8_t note) {
    if (note == 0) {
        return "...";
    }
    static constexpr std::array<const char*, 12> kNames{"C-", "C#", "D-", "D#", "E-", "F-",
                                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    return std::string(kNames[(note - 1) % 12]) + std::to_string((note - 1) / 12);
}

std::string cell(const Channel& event) {
    std::ostringstream out;
    out << note_name(event.event_note) << ' ';
    if (event.event_instrument) {
        out << std::setw(2) << std::setfill('0') << unsigned(event.event_instrument);
    } else {
        out << "..";
    }
    out << ' ';
    if (event.event_volume < 0x80) {
        out << std::setw(2) << std::setfill('0') << unsigned(event.event_volume);
    } else {
        out << "..";
    }
    out << ' ';
    if (event.effect) {
        out << std::hex << std::uppercase << (event.effect & 0x0F) << std::setw(2)
            << std::setfill('0') << (event.effect >> 8);
        if ((event.effect & 0xFF) > 0x0F) {
            out << '?';  // a command outside the format
        }
    } else {
        out << "...";
    }
    return out.str();
}

}  // namespace

void patterns_command(const import::ImportedSong& song, std::ostream& out) {
    const int patterns = song.dsm[kDsmPatternCount];
    for (int p = 0; p < patterns; ++p) {
        out << "pattern " << p;
        if (song.from_mod && p >= song.from_mod->mod.pattern_count) {
            out << " (MOD pattern " << unsigned(song.from_mod->origin.mod_pattern[size_t(p)])
                << " with its loops unrolled)";
        }
        out << "\n";
        SeqReadPos pos = seq_seek_row(uint8_t(p), 0);
        for (int row = 0; row < 64; ++row) {
            std::vector<std::string> cells(seq.channel_count, "... .. .. ...");
            while (const auto channel = seq_decode_event(pos)) {
                if (*channel < cells.size()) {
                    cells[*channel] = cell(seq.channels[*channel]);
                }
            }
            out << std::setw(2) << std::setfill('0') << row;
            for (const std::string& c : cells) {
                out << " | " << c;
            }
            out << "\n";
        }
    }
}

}  // namespace dsmplay
