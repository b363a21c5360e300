/*
 * Fills one row from x1 to x2, both included, without clipping.
 */
#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "gfx/word_run.h"

void gfx_hline(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    gfx_fill_words(gfx.screen + uint16_t(gfx.row_offset[y] + x1), colour, uint16_t(x2 - x1 + 1));
}
