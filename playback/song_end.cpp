// Song-end detection by the positions that row ticks reach.
#include "playback/song_end.h"

#include <bitset>
#include <optional>

#include "player/module_format.h"
#include "player/sequencer.h"

namespace playback {
namespace {

using Played = std::bitset<size_t{256} * kRowsPerPattern>;  // by order entry and row

// Runs the sequencer alone and calls `at_row(position, samples)` at each row tick, with the
// output samples before it, until it returns false; the repeats of a pattern delay do not
// count.
template <typename AtRow>
void each_row(AtRow&& at_row) {
    uint64_t samples = 0;
    int last = -1;
    for (;;) {
        const bool row_tick = seq_next_tick_is_row_tick();
        const bool delay_repeat = row_tick && seq.pattern_delay >= 2;
        seq_tick();
        if (row_tick) {
            const int row = seq.row & (kRowsPerPattern - 1);  // without kSeqJumpPending
            const int position = seq.order_played * kRowsPerPattern + row;
            if (!(delay_repeat && position == last) && !at_row(position, samples)) {
                return;
            }
            last = position;
        }
        samples += seq.samples_per_tick;
    }
}

// The output samples before the first row tick that plays order entry `order`, row `row`;
// none when the pass ends first.
std::optional<uint64_t> samples_until_row(uint8_t order, uint8_t row) {
    const int target = order * kRowsPerPattern + row;
    Played played;
    std::optional<uint64_t> reached;
    each_row([&](int position, uint64_t samples) {
        if (position == target) {
            reached = samples;
        }
        const bool again = played[position];
        played[position] = true;
        return !reached && !again;
    });
    return reached;
}

}  // namespace

SongEnd find_song_end(int times) {
    Played played;
    int ends = 0;
    SongEnd end;
    each_row([&](int position, uint64_t samples) {
        if (played[position]) {
            if (++ends == times) {
                end = {samples, seq.order_played, uint8_t(position % kRowsPerPattern)};
                return false;
            }
            played.reset();
        }
        played[position] = true;
        return true;
    });
    return end;
}

void start_song_at(uint8_t order, uint8_t row) {
    seq.order = uint8_t(order - 1);
    seq.break_row = row;
    seq.row = uint8_t(seq.row | kSeqJumpPending);
}

uint64_t song_end_from(uint8_t order, uint8_t row, int times,
                       const std::function<void()>& restart) {
    restart();
    const uint64_t end = find_song_end(times).samples;
    restart();
    const std::optional<uint64_t> reached = samples_until_row(order, row);
    restart();
    if (reached) {
        return end - *reached;
    }
    start_song_at(order, row);
    const uint64_t from_row = find_song_end(times).samples;
    restart();
    return from_row;
}

}  // namespace playback
