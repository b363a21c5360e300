// The volume table: entry (row r, sample s) = floor(s x r / 4), which replaces the
// multiplication of a sample by a volume in the mixing loop.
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
