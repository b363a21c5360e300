#include "intro/frame_loop.h"
#include "intro/intro_state.h"
#include "pc/program.h"

namespace {
constexpr uint16_t kPausePolls = 5000;
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
}  // namespace

// Counts reads that find the retrace bit set, not retraces: a read that finds it clear is
// repeated uncounted, and several counted reads can fall in one sync pulse.
void intro_pause() {
    intro.frame = 0;
    while (intro.frame < kPausePolls) {
        while ((pc::inb(kInputStatus1) & kVerticalRetrace) == 0) {
        }
        ++intro.frame;
    }
}
