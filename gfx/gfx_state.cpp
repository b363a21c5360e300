/*
 * Keeps the drawing state, whose reset also zeroes the row table, and locates the palette buffers.
 */
#include "gfx/gfx_state.h"

GfxState gfx;

void gfx_reset() {
    gfx = GfxState{};
}

pc::FarPtr gfx_saved_palette() {
    return {0, pc::image_area("gfx_saved_palette", 768)};
}

pc::FarPtr gfx_palette_buffer() {
    return {0, pc::image_area("gfx_palette_buffer", 768)};
}
