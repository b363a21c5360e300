// What the players show of a song besides its live status: the header (title, format,
// channels, sample names), its length, and its patterns as cells for the pattern view; and the
// texts both players write the same way (the time, the mixer, a cell).
//
//     auto info = playback::read_song_info(song, 22050, options.repeat);
//     if (!info) return base::Error{name + ": " + info.error().message};
//     show(info->title, playback::time_text(status.seconds, info->total_seconds));
//     for (const playback::PatternLine& line : playback::pattern_lines(*info, status, 5, 5)) ...
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "import/import.h"
#include "playback/live/status.h"

namespace playback {

// One channel's event in a pattern row, as the sequencer's row reader reads it.
struct PatternCell {
    uint8_t note = 0;        // 0: none; 1 is C-0
    uint8_t instrument = 0;  // 0: none
    uint8_t volume = 0xFF;   // bit 7 set: none
    uint16_t effect = 0;     // command in the low byte, parameter in the high byte; 0: none
};

struct SongInfo {
    std::string title;   // printable: other bytes show as '?'
    std::string format;  // "DSM", or "MOD" and its tag: "MOD M.K."
    int channels = 0;
    std::vector<std::string> sample_names;  // every sample slot, printable, empty ones too
    double total_seconds = 0;  // to the end of the passes played (one without a repeat count)
    int patterns = 0;
    std::vector<PatternCell> cells;  // pattern by pattern, row by row, channel by channel
    // A MOD's row numbers of each module pattern's rows; empty for a DSM song.
    std::vector<std::array<uint8_t, 64>> row_numbers;

    std::span<const PatternCell> row_cells(int pattern, int row) const;
};

// Reads the song (a checked one that fits the memory) on a machine of its own; `passes` is the
// repeat count live play keeps to, if any. Fails as run_offline_song does.
base::Result<SongInfo> read_song_info(const import::ImportedSong& song, uint16_t mixing_rate_hz,
                                      std::optional<int> passes);

// A row of the pattern view: `offset` rows from the one playing (0 is the current row).
struct PatternLine {
    int offset = 0;
    int number = 0;  // the row's number, as the song's file numbers it
    std::span<const PatternCell> cells;
};
// The rows of the pattern that plays from `before` rows above the current one to `after`
// below, those that exist.
std::vector<PatternLine> pattern_lines(const SongInfo& info, const LiveStatus& status, int before,
                                       int after);

// Every pattern of the module set up on this machine (run_offline_song) as cells, pattern by
// pattern, row by row, channel by channel, read with the sequencer's row reader.
std::vector<PatternCell> read_pattern_cells(int patterns, int channels);

// How much of a cell cell_text writes.
enum class CellFit {
    kInPlace,  // kCellWidth characters, each field keeping its last digits: the pattern views
    kWhole,    // every field whole, and "?" after a command outside the format: --patterns
};
// "C-2 01 40 A0F", "... .. .. ..." for an empty cell. Both fits write the same 13 characters
// for a cell within the format (a note up to B-9, sample and volume up to 99, commands 0-F).
std::string cell_text(const PatternCell& cell, CellFit fit = CellFit::kInPlace);
inline constexpr size_t kCellWidth = 13;
// "1:23" (whole seconds, rounded down), and "1:23 / 3:05".
std::string clock_text(double seconds);
std::string time_text(double seconds, double total_seconds);
// "authentic 22050 Hz" or "hq 48000 Hz stereo".
std::string mixer_text(bool hq, uint32_t rate_hz);

}  // namespace playback
