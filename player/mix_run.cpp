// The inner loop: one sample-byte load, one table load and one add per output sample. Four
// samples per pass, with the rest done one by one, let the compiler keep the positions of a
// pass apart and cut the loop control to a quarter.
#include "player/mix_run.h"

#include "player/data_words.h"

namespace {

inline void add_sample(const uint8_t* row, const uint8_t* sample, uint32_t position,
                       uint8_t* word) {
    store_word(word,
               uint16_t(load_word(word) + load_word(row + 2 * size_t(sample[position >> 16]))));
}

}  // namespace

void mix_run(const uint8_t* row, const uint8_t* sample, uint32_t position, uint32_t step,
             uint8_t* words, uint32_t run) {
    size_t i = 0;
    for (; i + 4 <= run; i += 4) {
        add_sample(row, sample, position, words + 2 * i);
        add_sample(row, sample, position + step, words + 2 * i + 2);
        add_sample(row, sample, position + 2 * step, words + 2 * i + 4);
        add_sample(row, sample, position + 3 * step, words + 2 * i + 6);
        position += 4 * step;
    }
    for (; i < run; ++i) {
        add_sample(row, sample, position, words + 2 * i);
        position += step;
    }
}
