/*
 * Writes and reads single screen bytes through the row table, with coordinates left unchecked.
 */
#include "gfx/gfx.h"
#include "gfx/gfx_state.h"

void gfx_put_pixel(int16_t x, int16_t y, uint8_t colour) {
    pc::poke8(gfx.screen + uint16_t(gfx.row_offset[y] + x), colour);
}

uint16_t gfx_get_pixel(int16_t x, int16_t y) {
    return pc::peek8(gfx.screen + uint16_t(gfx.row_offset[y] + x));
}
