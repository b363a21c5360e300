// The unclipped operations: pixels, runs, Bresenham lines, clearing, row copies, and the word
// fills and copies that the runs, the blits and the copies share.
#include <utility>

#include "gfx/gfx.h"
#include "gfx/gfx_state.h"

void gfx_fill_words(pc::FarPtr to, uint8_t colour, uint16_t bytes) {
    const uint16_t word = uint16_t(colour | (colour << 8));
    const uint16_t words = bytes / 2;
    for (uint16_t i = 0; i < words; ++i) {
        pc::poke16(to + uint16_t(2 * i), word);
    }
    if ((bytes & 1) != 0) {
        pc::poke8(to + uint16_t(bytes - 1), colour);
    }
}

void gfx_copy_words(pc::FarPtr to, pc::FarPtr from, uint16_t bytes) {
    const uint16_t words = bytes / 2;
    for (uint16_t i = 0; i < words; ++i) {
        const uint16_t at = uint16_t(2 * i);
        pc::poke16(to + at, pc::peek16(from + at));
    }
    if ((bytes & 1) != 0) {
        const uint16_t last = uint16_t(bytes - 1);
        pc::poke8(to + last, pc::peek8(from + last));
    }
}

void gfx_put_pixel(int16_t x, int16_t y, uint8_t colour) {
    pc::poke8(gfx.screen + uint16_t(gfx.row_offset[y] + x), colour);
}

uint16_t gfx_get_pixel(int16_t x, int16_t y) {
    return pc::peek8(gfx.screen + uint16_t(gfx.row_offset[y] + x));
}

void gfx_hline(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    gfx_fill_words(gfx.screen + uint16_t(gfx.row_offset[y] + x1), colour, uint16_t(x2 - x1 + 1));
}

void gfx_clear(uint8_t colour) {
    gfx_fill_words(gfx.screen, colour, uint16_t(kGfxWidth * kGfxHeight));
}

// The frame buffer is linear, so a count that runs past the row's end continues on the next row.
void gfx_put_row(int16_t y, int16_t x, int16_t count, pc::FarPtr from) {
    gfx_copy_words(gfx.screen + uint16_t(gfx.row_offset[y] + x), from, uint16_t(count));
}

void gfx_get_row(int16_t y, int16_t x, int16_t count, pc::FarPtr to) {
    gfx_copy_words(to, gfx.screen + uint16_t(gfx.row_offset[y] + x), uint16_t(count));
}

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
    int16_t row_step = kGfxWidth;
    if (dy < 0) {
        dy = int16_t(-dy);
        row_step = int16_t(-kGfxWidth);
    }
    if (dy > dx) {
        walk(start, dy, dx, row_step, 1, colour);
    } else {
        walk(start, dx, dy, 1, row_step, colour);
    }
}
