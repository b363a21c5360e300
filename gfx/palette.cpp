/*
 * Reduces 8-bit colours to DAC levels and loads them through the BIOS, a block by way of the
 * palette buffer, a single entry directly.
 */
#include "gfx/gfx.h"
#include "gfx/gfx_state.h"

// (v + 2) / 4 rounded down, capped at 63: 8-bit components to the DAC's 6 bits.
uint8_t gfx_dac_level(uint8_t component) {
    uint8_t level = component >> 2;
    // Bit 1 decides the rounding: 5 gives 1, 6 gives 2. Without the cap 254 would reach 64.
    if ((component & 2) != 0 && level != 63) {
        ++level;
    }
    return level;
}

void gfx_set_palette(uint16_t first, uint16_t count, pc::FarPtr triples) {
    if (count == 0) {
        return;
    }
    const pc::FarPtr buffer = gfx_palette_buffer();
    for (uint16_t i = 0; i < 3 * count; ++i) {
        pc::poke8(buffer + i, gfx_dac_level(pc::peek8(triples + i)));
    }
    pc::bios_set_dac_block(first, count, buffer);
}

void gfx_set_colour(uint16_t entry, uint8_t red, uint8_t green, uint8_t blue) {
    pc::bios_set_dac(uint8_t(entry), gfx_dac_level(red), gfx_dac_level(green), gfx_dac_level(blue));
}
