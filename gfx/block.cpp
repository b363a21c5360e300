/*
 * Captures a screen rectangle as an Image record and tells how many bytes that record needs. Both
 * entry points clamp and sort their corners the same way, so the size returned for given corners
 * matches what a capture with them writes.
 */
#include <utility>

#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "gfx/word_run.h"

namespace {

// The rectangle between two corners, each clamped to the screen, left-top first.
struct Block {
    int16_t x1, y1, x2, y2;
    // Both corners are included: x1 = 10 and x2 = 12 give 3, equal corners give 1.
    uint16_t width() const { return uint16_t(x2 - x1 + 1); }
    uint16_t height() const { return uint16_t(y2 - y1 + 1); }
};

int16_t clamp_to(int16_t v, int16_t highest) {
    if (v < 0) {
        return 0;
    }
    return v > highest ? highest : v;
}

Block clamped_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // A rectangle wholly off screen still yields an edge strip: x from 400 to 500 becomes 319 to
    // 319, width 1.
    Block b{clamp_to(x1, 319), clamp_to(y1, 199), clamp_to(x2, 319), clamp_to(y2, 199)};
    if (b.x2 < b.x1) {
        std::swap(b.x1, b.x2);
    }
    if (b.y2 < b.y1) {
        std::swap(b.y1, b.y2);
    }
    return b;
}

}  // namespace

void gfx_get_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, pc::FarPtr to) {
    const Block b = clamped_block(x1, y1, x2, y2);
    pc::poke16(to, b.width());
    pc::poke16(to + 2, b.height());
    pc::FarPtr screen = gfx.screen + uint16_t(gfx.row_offset[b.y1] + b.x1);
    pc::FarPtr image = to + 4;
    for (uint16_t row = 0; row < b.height(); ++row) {
        gfx_copy_words(image, screen, b.width());
        image = image + b.width();
        screen = screen + 320;
    }
}

uint32_t gfx_block_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const Block b = clamped_block(x1, y1, x2, y2);
    // The 4 counts the two size words; a full screen takes 64,004 bytes.
    return uint32_t(b.width()) * b.height() + 4;
}
