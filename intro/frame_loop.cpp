// The intro driver's state, the start-up pause and the steps of one frame-loop pass.
#include "intro/frame_loop.h"

#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/starfield.h"
#include "intro/typewriter.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/program_state.h"

constinit thread_local IntroState intro;

namespace {
const bool intro_kept = pc::keep_with_program([]() -> IntroState& { return intro; });
}  // namespace

namespace {
constexpr uint16_t kPausePolls = 5000;
constexpr int16_t kColumnX[] = {0, 306};
constexpr int16_t kBlockY[] = {70, 85, 100, 115, 130, 145};
constexpr uint16_t kCycledEntry = 3;  // the glyph ink
constexpr uint16_t kCycleSteps = 24;
}  // namespace

// Counts reads that find the retrace bit set, not retraces: a read that finds it clear is
// repeated uncounted, and several counted reads can fall in one sync pulse.
void intro_pause() {
    intro.frame = 0;
    while (intro.frame < kPausePolls) {
        while ((pc::inb(pc::kVgaInputStatus1) & pc::kVgaVerticalRetrace) == 0) {
        }
        ++intro.frame;
    }
}

// Each frame is the one before moved down a row, and the blocks are one frame height apart,
// so the two columns scroll down as seamless strips, one row per pass.
void intro_draw_borders() {
    const uint16_t k = intro.frame % kBorderFrameCount;
    const pc::FarPtr frame = intro_border_frames() + uint16_t(k * kBorderFrameStride);
    for (int16_t x : kColumnX) {
        for (int16_t y : kBlockY) {
            gfx_blit(x, y, frame);
        }
    }
}

// Set on every pass, whether the step changed or not.
void intro_cycle_colour() {
    const uint16_t i = intro.cycle_index % kCycleSteps;
    const pc::FarPtr triple = intro_cycle_table() + uint16_t(3 * i);
    gfx_set_colour(kCycledEntry, pc::peek8(triple), pc::peek8(triple + 1), pc::peek8(triple + 2));
}

void intro_frame_pass() {
    stars_step(intro.stars_x.data(), intro.stars_y.data(), intro.stars_colour.data(), kStarCount,
               int16_t(intro.frame));
    text_step();
    intro_draw_borders();
    intro_cycle_colour();
    ++intro.frame;  // wraps from 65,535 to 0
    if (intro.frame % 10 == 0) {
        ++intro.cycle_index;
    }
}
