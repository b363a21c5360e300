#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "gfx/word_run.h"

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
    if (x > 319) {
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
    if (x + visible_w > 320) {
        visible_w = 320 - x;
    }
    int32_t visible_h = h;
    if (y > 199) {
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
    if (y + visible_h > 200) {
        visible_h = 200 - y;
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
    window.destination = window.destination + 320;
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
