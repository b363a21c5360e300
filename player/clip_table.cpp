// The clip table: a biased 16-bit sum shifted right by 4 indexes the output byte. The middle
// is a linear ramp whose slope is the amplification; below and above it saturates at 0 and FFh.
#include "player/mixer.h"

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
