// Where a song ends: the first row tick that reaches an (order, row) already played, not
// counting the repeats of a pattern delay. Runs the sequencer on its own, without mixing, from
// the song's current state; restart the song before playing it.
#pragma once
#include <cstdint>

namespace playback {

struct SongEnd {
    uint64_t samples = 0;    // output samples from the start up to the end
    uint8_t loop_order = 0;  // where it goes on after the end
    uint8_t loop_row = 0;
};

// The end of the `times`-th pass through the song, counting each pass from the previous end.
SongEnd find_song_end(int times);

}  // namespace playback
