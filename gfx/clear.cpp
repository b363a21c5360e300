/*
 * Fills the 64,000-byte frame buffer, a count that still fits 16 bits.
 */
#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "gfx/word_run.h"

void gfx_clear(uint8_t colour) {
    gfx_fill_words(gfx.screen, colour, uint16_t(kGfxWidth * kGfxHeight));
}
