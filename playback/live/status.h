// The status line of live playback: where the song stands, how fast it goes, and how loud each
// channel plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace playback {

struct LiveStatus {
    uint8_t order = 0;
    uint8_t song_length = 0;
    uint8_t pattern = 0;
    uint8_t row = 0;
    uint8_t speed = 0;
    uint8_t tempo = 0;
    uint8_t volume = 0;           // the global volume factor, 255 is full
    double seconds = 0;           // song time
    std::vector<uint8_t> levels;  // per channel in use, 0 to 64
};

// One line without a line end, cut to `width` characters, e.g.
// "order 3/16 pattern 7 row 12 speed 6 tempo 125 vol 255 0:12.3 [@ =.]".
std::string live_status_line(const LiveStatus& status, size_t width = SIZE_MAX);

}  // namespace playback
