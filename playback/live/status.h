// The status of live playback: where the song stands, how fast it goes, how loud each channel
// sounds and which the listener muted, and whether it is paused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace playback {

struct ChannelMeter {
    // The channel's sound as a meter shows it: its peak, falling back slowly, on a scale of
    // kMeterRangeDb decibels from 0 (silence, or that far below full scale) to 1 (full scale).
    float level = 0;
    bool muted = false;
};

struct LiveStatus {
    // The place as the song's own file numbers it (a MOD's order entries, patterns and rows).
    uint8_t order = 0;
    uint8_t song_length = 0;
    uint8_t pattern = 0;
    uint8_t row = 0;
    // The module's order entry, pattern and row that play, where the pattern view reads
    // (SongInfo::cells) and where a run goes on from (LiveStart).
    uint8_t module_order = 0;
    uint8_t module_pattern = 0;
    uint8_t module_row = 0;
    uint8_t speed = 0;
    uint8_t tempo = 0;
    uint8_t volume = 0;  // the global volume factor, 255 is full
    double seconds = 0;  // song time
    bool paused = false;
    std::vector<ChannelMeter> channels;  // per channel in use
};

// One line without a line end, cut to `width` characters, e.g.
// "order 3/16 pattern 7 row 12 speed 6 tempo 125 vol 255 0:12.3 [@ =.]".
std::string live_status_line(const LiveStatus& status, size_t width = SIZE_MAX);

}  // namespace playback
