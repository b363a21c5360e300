// The mixer's two tables. The volume table: entry (row r, sample s) = floor(s x r / 4), which
// replaces the multiplication of a sample by a volume in the mixing loop. The clip table: a
// biased 16-bit sum shifted right by 4 indexes the output byte; the middle is a linear ramp
// whose slope is the amplification, and below and above it saturates at 0 and FFh.
#include <bit>

#include "player/data_words.h"
#include "player/mixer.h"

static_assert(std::endian::native == std::endian::little,
              "the data area holds little-endian words");

void mix_build_volume_table() {
    uint8_t* entry = mix_data() + kMixVolumeTable;
    for (int32_t row = 0; row < 64; ++row) {
        for (int32_t column = 0; column < 256; ++column) {
            const int32_t sample = column < 128 ? column : column - 256;  // the byte as signed
            // The upper half of (s x 256) x (r x 64): floor(s x r / 4), rounded towards minus
            // infinity.
            const int32_t product = (sample * 256) * (row * 64);
            store_word(entry, uint16_t(int16_t(product >> 16)));
            entry += 2;
        }
    }
}

void mix_build_clip_table(uint16_t amplification) {
    uint8_t* table = mix_data() + kMixClipTable;
    const uint32_t p = amplification < 16 ? 16 : amplification;
    const uint32_t q = 65536 / p;         // ramp entries
    const uint32_t d = 65536 / q;         // ramp step
    const uint32_t low = (4096 - q) / 2;  // zero entries before the ramp
    uint32_t i = 0;
    for (; i < low; ++i) {
        table[i] = 0;
    }
    for (uint32_t k = 0; k < q; ++k, ++i) {
        table[i] = uint8_t(uint16_t(k * d) >> 8);
    }
    for (; i < 4096; ++i) {
        table[i] = 0xFF;
    }
}
