// The clipped operations: opaque and transparent blits of Image records, and block capture
// between two corners clamped to the screen.
#include <utility>

#include "gfx/gfx.h"
#include "gfx/gfx_state.h"

namespace {

// The part of an image that falls on the screen: where it goes, where its first visible byte
// lies, and how far each visible row is from the next one in the source.
struct BlitWindow {
    pc::FarPtr destination;
    pc::FarPtr source;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t source_stride = 0;
};

bool clip(int16_t x, int16_t y, pc::FarPtr image, BlitWindow& window) {
    const uint16_t w = pc::peek16(image);
    const uint16_t h = pc::peek16(image + 2);
    if (w == 0 || h == 0) {
        return false;
    }
    uint16_t skip = 0;
    int32_t visible_w = w;
    if (x >= kGfxWidth) {
        return false;
    }
    if (x < 0) {
        visible_w = int32_t(w) + x;
        if (visible_w <= 0) {
            return false;
        }
        skip = uint16_t(-x);
        x = 0;
    }
    if (x + visible_w > kGfxWidth) {
        visible_w = kGfxWidth - x;
    }
    int32_t visible_h = h;
    if (y >= kGfxHeight) {
        return false;
    }
    if (y < 0) {
        visible_h = int32_t(h) + y;
        if (visible_h <= 0) {
            return false;
        }
        skip = uint16_t(skip + uint16_t(-y) * w);  // 16-bit source offset, as in one segment
        y = 0;
    }
    if (y + visible_h > kGfxHeight) {
        visible_h = kGfxHeight - y;
    }
    const uint16_t start = uint16_t((uint16_t(y) << 8) + (uint16_t(y) << 6) + uint16_t(x));
    window.destination = gfx.screen + start;
    window.source = image + uint16_t(4 + skip);
    window.width = uint16_t(visible_w);
    window.height = uint16_t(visible_h);
    window.source_stride = w;
    return true;
}

// Steps the window's addresses to the next visible row.
void next_row(BlitWindow& window) {
    window.destination = window.destination + uint16_t(kGfxWidth);
    window.source = window.source + window.source_stride;
}

}  // namespace

void gfx_blit(int16_t x, int16_t y, pc::FarPtr image) {
    BlitWindow window;
    if (!clip(x, y, image, window)) {
        return;
    }
    for (uint16_t row = 0; row < window.height; ++row) {
        gfx_copy_words(window.destination, window.source, window.width);
        next_row(window);
    }
}

void gfx_blit_transparent(int16_t x, int16_t y, pc::FarPtr image) {
    BlitWindow window;
    if (!clip(x, y, image, window)) {
        return;
    }
    for (uint16_t row = 0; row < window.height; ++row) {
        for (uint16_t i = 0; i < window.width; ++i) {
            const uint8_t pixel = pc::peek8(window.source + i);
            if (pixel != 0) {
                pc::poke8(window.destination + i, pixel);
            }
        }
        next_row(window);
    }
}

namespace {

// The rectangle between two corners, each clamped to the screen, left-top first.
struct Block {
    int16_t x1, y1, x2, y2;
    uint16_t width() const { return uint16_t(x2 - x1 + 1); }
    uint16_t height() const { return uint16_t(y2 - y1 + 1); }
};

int16_t clamp_to(int16_t v, int highest) {
    if (v < 0) {
        return 0;
    }
    return v > highest ? int16_t(highest) : v;
}

Block clamped_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Block b{clamp_to(x1, kGfxWidth - 1), clamp_to(y1, kGfxHeight - 1), clamp_to(x2, kGfxWidth - 1),
            clamp_to(y2, kGfxHeight - 1)};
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
        screen = screen + uint16_t(kGfxWidth);
    }
}

uint32_t gfx_block_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const Block b = clamped_block(x1, y1, x2, y2);
    return uint32_t(b.width()) * b.height() + 4;
}
