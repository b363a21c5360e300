/*
 * Both loops walk upward from offset 0 and touch exactly `bytes` bytes, so a count of zero writes
 * nothing.
 */
#include "gfx/word_run.h"

void gfx_fill_words(pc::FarPtr to, uint8_t colour, uint16_t bytes) {
    const uint16_t word = uint16_t(colour | (colour << 8));
    const uint16_t words = bytes / 2;
    for (uint16_t i = 0; i < words; ++i) {
        pc::poke16(to + uint16_t(2 * i), word);
    }
    // With 5 bytes, two words cover offsets 0 to 3 and this writes offset 4.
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
