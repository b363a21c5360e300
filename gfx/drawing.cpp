#include <utility>

#include "gfx/gfx.h"
#include "gfx/gfx_state.h"

namespace {

// One Bresenham walk over byte addresses: `major_step` is taken on every pixel, `minor_step`
// when the decision value is 0 or more (so a value of exactly 0 takes the diagonal step).
void walk(uint16_t at, int16_t major, int16_t minor, int16_t major_step, int16_t minor_step,
          uint8_t colour) {
    int16_t d = int16_t(2 * minor - major);
    for (int16_t i = 0; i <= major; ++i) {
        pc::poke8(gfx.screen + at, colour);
        at = uint16_t(at + major_step);
        if (d >= 0) {
            at = uint16_t(at + minor_step);
            d = int16_t(d + 2 * (minor - major));
        } else {
            d = int16_t(d + 2 * minor);
        }
    }
}

}  // namespace

void gfx_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    int16_t dx = int16_t(x2 - x1);
    if (dx == 0) {
        const int16_t top = y1 < y2 ? y1 : y2;
        const int16_t bottom = y1 < y2 ? y2 : y1;
        for (int16_t y = top; y <= bottom; ++y) {
            gfx_put_pixel(x1, y, colour);
        }
        return;
    }
    if (dx < 0) {
        dx = int16_t(-dx);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int16_t dy = int16_t(y2 - y1);
    const uint16_t start = uint16_t((uint16_t(y1) << 8) + (uint16_t(y1) << 6) + uint16_t(x1));
    if (dy == 0) {
        walk(start, dx, 0, 1, 0, colour);
        return;
    }
    int16_t row_step = 320;
    if (dy < 0) {
        dy = int16_t(-dy);
        row_step = -320;
    }
    if (dy > dx) {
        walk(start, dy, dx, row_step, 1, colour);
    } else {
        walk(start, dx, dy, 1, row_step, colour);
    }
}
