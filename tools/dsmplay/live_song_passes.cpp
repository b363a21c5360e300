#include "tools/dsmplay/live_song_passes.h"

namespace {

constexpr uint8_t kNotStarted = 0xFF;  // the order entry before the first tick
constexpr uint8_t kRowBits = 0x3F;     // bit 40h of the row marks a pending jump

}  // namespace

void SongPasses::observe(uint8_t order, uint8_t row, bool pattern_loop) {
    if (order == kNotStarted) return;
    row &= kRowBits;
    if (seen_ && order == order_ && row == row_) return;
    if (seen_) {
        const bool earlier_order = order < order_;
        const bool earlier_row = order == order_ && row < row_ && !pattern_loop_;
        if (earlier_order || earlier_row) ++completed_;
    }
    seen_ = true;
    order_ = order;
    row_ = row;
    pattern_loop_ = pattern_loop;
}
