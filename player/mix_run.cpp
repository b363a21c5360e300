// The inner loop: one sample-byte load, one table load and one add per output sample.
#include "player/mix_run.h"

#include "player/data_words.h"

void mix_run(const uint8_t* row, const uint8_t* sample, uint32_t position, uint32_t step,
             uint8_t* words, uint32_t run) {
    for (uint32_t i = 0; i < run; ++i) {
        const uint16_t entry = load_word(row + 2 * sample[position >> 16]);
        store_word(words + 2 * i, uint16_t(load_word(words + 2 * i) + entry));
        position += step;
    }
}
