// The song's facts read on a machine of its own: the header through the player's tables, the
// patterns with the sequencer's row reader, and the length from the song's end.
#include "playback/song_info.h"

#include <algorithm>
#include <cstdio>

#include "pc/program.h"
#include "playback/offline_song.h"
#include "playback/song_end.h"
#include "playback/song_text.h"
#include "player/module_format.h"
#include "player/offline_render.h"
#include "player/sequencer.h"

namespace playback {
namespace {

constexpr int kRows = kRowsPerPattern;

// A zero-padded text field of the module, up to its first zero byte.
std::string text_field(uint16_t segment, uint16_t at, uint16_t length) {
    std::string text;
    // A field filled to its last byte has no zero, so the length must end the loop too.
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t c = pc::peek8({uint16_t(at + i), segment});
        if (c == 0) {
            break;
        }
        text += char(c);
    }
    return printable(text);
}

}  // namespace

// A cell's index is (pattern * kRows + row) * channels + channel, which SongInfo::row_cells relies
// on: with 64 rows and 4 channels, pattern 1 row 2 starts at 264. Events are decoded into the
// sequencer's own channels, so the song has to be restarted before it is timed or played.
std::vector<PatternCell> read_pattern_cells(int patterns, int channels) {
    const auto count = size_t(channels);
    std::vector<PatternCell> cells(size_t(patterns) * kRows * count);
    for (int p = 0; p < patterns; ++p) {
        // Sought once per pattern: decoding moves the position on, so each row must be read until
        // no event is left before the next row can begin.
        SeqReadPos pos = seq_seek_row(uint8_t(p), 0);
        for (int row = 0; row < kRows; ++row) {
            PatternCell* row_cells = &cells[(size_t(p) * kRows + size_t(row)) * count];
            while (const auto channel = seq_decode_event(pos)) {
                const Channel& event = seq.channels[*channel];
                // Events of channels past the count are still decoded to keep the position right,
                // but storing them would overwrite the next row's cells.
                if (*channel < count) {
                    row_cells[*channel] = {event.event_note, event.event_instrument,
                                           event.event_volume, event.effect};
                }
            }
        }
    }
    return cells;
}

std::span<const PatternCell> SongInfo::row_cells(int pattern, int row) const {
    if (pattern < 0 || pattern >= patterns || row < 0 || row >= kRows) {
        return {};
    }
    // The span points into cells and is valid only while that vector is neither changed nor
    // destroyed.
    return std::span(cells).subspan((size_t(pattern) * kRows + size_t(row)) * size_t(channels),
                                    size_t(channels));
}

base::Result<SongInfo> read_song_info(const import::ImportedSong& song, uint16_t mixing_rate_hz,
                                      std::optional<int> passes) {
    SongInfo info;
    // The machine exists only during this call, so whatever is read from its memory is copied into
    // info here.
    auto ran = run_offline_song(song.dsm, mixing_rate_hz, [&] {
        const uint16_t module = seq.module_segment;
        info.title = text_field(module, kDsmTitle, kDsmTitleLength);
        info.format = "DSM";
        info.channels = std::min<int>(seq.channel_count, kChannelSlots);
        info.patterns = pc::peek8({kDsmPatternCount, module});
        for (uint8_t i = 0; i < seq.sample_count; ++i) {
            info.sample_names.push_back(
                text_field(seq.sample_table[i], kSampleName, kSampleNameLength));
        }
        info.cells = read_pattern_cells(info.patterns, info.channels);
        // find_song_end counts from the sequencer's current state, which reading the cells has
        // changed.
        restart_offline_song();
        // The end comes in output samples: 2205000 of them at 22050 Hz make 100 seconds. Without a
        // repeat count one pass is timed.
        info.total_seconds = double(find_song_end(passes.value_or(1)).samples) / seq.mixing_rate_hz;
    });
    if (!ran) {
        return ran.error();
    }
    // A MOD shows the title, format and sample names of its own file instead of those read from
    // its conversion. Channels, patterns, cells and length stay the converted module's, since that
    // is what plays.
    if (song.from_mod) {
        const import::ModSong& mod = song.from_mod->mod;
        info.title = printable(mod.title);
        info.format = "MOD " + mod.kind;
        info.sample_names.clear();
        for (const import::ModSample& sample : mod.samples) {
            info.sample_names.push_back(printable(sample.name));
        }
        info.row_numbers = song.from_mod->origin.mod_row;
    }
    return info;
}

// The lines hold spans into info.cells, so info must outlive them.
std::vector<PatternLine> pattern_lines(const SongInfo& info, const LiveStatus& status, int before,
                                       int after) {
    std::vector<PatternLine> lines;
    const int pattern = status.module_pattern;
    for (int offset = -before; offset <= after; ++offset) {
        const int row = status.module_row + offset;
        // Rows past either edge are left out, not padded: at row 2 with `before` 5, the first line
        // has offset -2.
        if (pattern >= info.patterns || row < 0 || row >= kRows) {
            continue;
        }
        const std::span<const PatternCell> cells = info.row_cells(pattern, row);
        // A DSM song has no row_numbers, so its rows show the module's own numbering.
        const bool numbered = size_t(pattern) < info.row_numbers.size();
        lines.push_back(
            {offset, numbered ? info.row_numbers[size_t(pattern)][size_t(row)] : row, cells});
    }
    return lines;
}

std::string cell_text(const PatternCell& cell, CellFit fit) {
    static constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                               "F#", "G-", "G#", "A-", "A#", "B-"};
    const bool whole = fit == CellFit::kWhole;
    // In its place a field keeps its last digits.
    const auto placed = [whole](unsigned value, unsigned limit) {
        // With a limit of 100, 123 stays 123 when whole and becomes 23 in place, which keeps the
        // columns aligned.
        return whole ? value : value % limit;
    };
    char note[8] = "...";
    if (cell.note != 0) {
        // Notes count from 1, hence the subtraction: note 26 gives 25, which is name 1 and octave
        // 2, "C#2".
        std::snprintf(note, sizeof note, "%s%u", kNames[(cell.note - 1) % 12],
                      placed(unsigned(cell.note - 1) / 12, 10));
    }
    char instrument[8] = "..";
    if (cell.instrument != 0) {
        std::snprintf(instrument, sizeof instrument, "%02u", placed(cell.instrument, 100));
    }
    char volume[8] = "..";
    // Zero is a real volume and prints as "00"; only bit 7 marks an absent one.
    if (cell.volume < 0x80) {
        std::snprintf(volume, sizeof volume, "%02u", placed(cell.volume, 100));
    }
    char effect[8] = "...";
    if (cell.effect != 0) {
        // Only the command's low digit is printed, so a larger command would look like a valid
        // one: 0x0F1A prints as "A0F" in place and "A0F?" when whole.
        const bool outside = whole && (cell.effect & 0xFF) > 0x0F;
        std::snprintf(effect, sizeof effect, "%X%02X%s", cell.effect & 0x0F, cell.effect >> 8,
                      outside ? "?" : "");
    }
    return std::string(note) + ' ' + instrument + ' ' + volume + ' ' + effect;
}

std::string clock_text(double seconds) {
    // Negative times show as 0:00, and the cast drops the fraction, so 83.9 gives "1:23".
    const long whole = long(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string time_text(double seconds, double total_seconds) {
    return clock_text(seconds) + " / " + clock_text(total_seconds);
}

std::string mixer_text(bool hq, uint32_t rate_hz) {
    return hq ? "hq " + std::to_string(rate_hz) + " Hz stereo"
              : "authentic " + std::to_string(rate_hz) + " Hz";
}

}  // namespace playback
