// Conversion of the biased sums into output bytes through the clip table.
#include <cstring>

#include "player/data_words.h"
#include "player/mixer.h"

MixOffsets mix_convert(uint16_t src, uint16_t dst, uint16_t count) {
    uint8_t* const data = mix_data();
    const uint8_t* clip = data + kMixClipTable;
    const uint8_t* words = data + mix.buffer + src;
    uint8_t* ring = data + mix.ring + dst;
    // Four words are read as one 64-bit load and their four bytes written as one 32-bit store.
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t four;
        std::memcpy(&four, words + 2 * i, sizeof four);
        const uint32_t bytes =
            uint32_t(clip[(four >> 4) & 0xFFF]) | uint32_t(clip[(four >> 20) & 0xFFF]) << 8 |
            uint32_t(clip[(four >> 36) & 0xFFF]) << 16 | uint32_t(clip[(four >> 52) & 0xFFF]) << 24;
        std::memcpy(ring + i, &bytes, sizeof bytes);
    }
    for (; i < count; ++i) {
        ring[i] = clip[load_word(words + 2 * i) >> 4];
    }
    return {uint16_t(src + 2 * count), uint16_t(dst + count)};
}
