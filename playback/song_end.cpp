// Song-end detection by the positions that row ticks reach.
#include "playback/song_end.h"

#include <bitset>

#include "player/module_format.h"
#include "player/sequencer.h"

namespace playback {

SongEnd find_song_end(int times) {
    std::bitset<size_t{256} * kRowsPerPattern> played;  // by order entry and row
    uint64_t samples = 0;
    int ends = 0;
    int last = -1;
    for (;;) {
        const bool row_tick = seq_next_tick_is_row_tick();
        const bool delay_repeat = row_tick && seq.pattern_delay >= 2;
        seq_tick();
        if (row_tick) {
            const int row = seq.row & (kRowsPerPattern - 1);  // without kSeqJumpPending
            const int position = seq.order_played * kRowsPerPattern + row;
            if (!(delay_repeat && position == last)) {
                if (played[position]) {
                    if (++ends == times) {
                        return {samples, seq.order_played, uint8_t(row)};
                    }
                    played.reset();
                }
                played[position] = true;
            }
            last = position;
        }
        samples += seq.samples_per_tick;
    }
}

}  // namespace playback
