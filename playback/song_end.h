// Where a song ends: the first row tick that reaches an (order, row) already played, not
// counting the repeats of a pattern delay. Runs the sequencer on its own, without mixing, from
// the song's current state; restart the song before playing it.
#pragma once
#include <cstdint>
#include <functional>

namespace playback {

struct SongEnd {
    uint64_t samples = 0;    // output samples from the start up to the end
    uint8_t loop_order = 0;  // where it goes on after the end
    uint8_t loop_row = 0;
};

// The end of the `times`-th pass through the song, counting each pass from the previous end.
SongEnd find_song_end(int times);

// Sends the song, set up afresh, to order entry `order`, row `row` at its first row tick, as a
// seek does.
void start_song_at(uint8_t order, uint8_t row);

// The output samples from order entry `order`, row `row` to the end of the `times`-th pass,
// the passes counted from the song's start: from the first row tick of the first pass that
// plays that row. A row that the first pass never plays counts the passes from itself.
// `restart` sets the song up afresh, which is how the song is left.
uint64_t song_end_from(uint8_t order, uint8_t row, int times, const std::function<void()>& restart);

}  // namespace playback
