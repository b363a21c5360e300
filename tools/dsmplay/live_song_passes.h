// Counts the passes through a song while it plays, from where it stands after each change: a
// pass ends when the song goes back to an earlier order entry, or to an earlier row of the
// same one other than by a pattern loop (E6x), whose jumps back belong to the pass.
//
//     SongPasses passes;
//     passes.observe(seq.order, seq.row, row_has_pattern_loop);  // after every change
//     if (passes.completed() == repeat) stop();
#pragma once
#include <cstdint>

class SongPasses {
  public:
    // `pattern_loop`: the row at this position holds a pattern loop command.
    void observe(uint8_t order, uint8_t row, bool pattern_loop);
    // After a seek: the next change is the listener's, not the song's.
    void forget() { seen_ = false; }
    int completed() const { return completed_; }

  private:
    bool seen_ = false;
    uint8_t order_ = 0;
    uint8_t row_ = 0;
    bool pattern_loop_ = false;
    int completed_ = 0;
};
