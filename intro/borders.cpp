#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/frame_loop.h"
#include "intro/intro_state.h"

namespace {
constexpr int16_t kColumnX[] = {0, 306};
constexpr int16_t kBlockY[] = {70, 85, 100, 115, 130, 145};
}  // namespace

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
