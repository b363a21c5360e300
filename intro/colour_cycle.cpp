#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/frame_loop.h"
#include "intro/intro_state.h"

namespace {
constexpr uint16_t kCycledEntry = 3;  // the glyph ink
constexpr uint16_t kCycleSteps = 24;
}  // namespace

// Set on every pass, whether the step changed or not.
void intro_cycle_colour() {
    const uint16_t i = intro.cycle_index % kCycleSteps;
    const pc::FarPtr triple = intro_cycle_table() + uint16_t(3 * i);
    gfx_set_colour(kCycledEntry, pc::peek8(triple), pc::peek8(triple + 1), pc::peek8(triple + 2));
}
