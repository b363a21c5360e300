#include "gfx/gfx.h"
#include "intro/typewriter.h"

namespace {
constexpr int16_t kLowestTurn = 152;
constexpr int16_t kHighestTurn = 80;
constexpr int16_t kLineLeft = 30;
constexpr int16_t kLineRight = 285;
constexpr int16_t kRowsPerPass = 2;
}  // namespace

// Going down clears rows of one parity and coming up the other, so one full sweep clears every
// row of the panel. The pass that turns the state back to writing still draws its line.
void text_wipe_step() {
    if (text.wipe_y > kLowestTurn) {
        text.state = kTextWipingUp;
    }
    if (text.wipe_y < kHighestTurn && text.state == kTextWipingUp) {
        text.state = kTextWriting;
    }
    if (text.state == kTextWipingDown) {
        text.wipe_y = int16_t(text.wipe_y + kRowsPerPass);
        gfx_hline(text.wipe_y, kLineLeft, kLineRight, 0);
    } else {
        text.wipe_y = int16_t(text.wipe_y - kRowsPerPass);
        gfx_hline(int16_t(text.wipe_y + 1), kLineLeft, kLineRight, 0);
    }
}
