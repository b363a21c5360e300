// Conversion of the biased sums into output bytes through the clip table.
#include "player/data_words.h"
#include "player/mixer.h"

MixOffsets mix_convert(uint16_t src, uint16_t dst, uint16_t count) {
    uint8_t* const data = mix_data();
    const uint8_t* clip = data + kMixClipTable;
    const uint8_t* words = data + mix.buffer + src;
    uint8_t* ring = data + mix.ring + dst;
    for (size_t i = 0; i < count; ++i) {
        ring[i] = clip[load_word(words + 2 * i) >> 4];
    }
    return {uint16_t(src + 2 * count), uint16_t(dst + count)};
}
