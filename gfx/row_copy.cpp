#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "gfx/word_run.h"

// The frame buffer is linear, so a count that runs past the row's end continues on the next row.
void gfx_put_row(int16_t y, int16_t x, int16_t count, pc::FarPtr from) {
    gfx_copy_words(gfx.screen + uint16_t(gfx.row_offset[y] + x), from, uint16_t(count));
}

void gfx_get_row(int16_t y, int16_t x, int16_t count, pc::FarPtr to) {
    gfx_copy_words(to, gfx.screen + uint16_t(gfx.row_offset[y] + x), uint16_t(count));
}
