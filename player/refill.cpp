// The output ring refill: mixes new sound into the part of the ring the card has played since
// the last refill, running a sequencer tick whenever a tick's share of samples is used up.
#include <algorithm>
#include <cstring>

#include "player/data_words.h"
#include "player/mix_produce.h"
#include "player/mixer.h"
#include "player/sequencer.h"

void mix_reset_ring() {
    std::memset(mix_data() + mix.ring, 0x80, kMixRingLength);
    mix.write_pos = 0;
    mix.tick_left = 0;
}

void mix_tick_if_due() {
    if (mix.tick_left != 0) {
        return;
    }
    seq_tick();
    mix.tick_left = seq.samples_per_tick;
}

void mix_produce(uint16_t count) {
    uint8_t* words = mix_data() + mix.buffer;
    for (size_t i = 0; i < count; ++i) {
        store_word(words + 2 * i, 0x8000);
    }
    mix.refill_left = count;
    uint16_t out = 0;
    while (mix.refill_left != 0) {
        mix_tick_if_due();
        const uint16_t m = std::min(mix.tick_left, mix.refill_left);
        mix.refill_left = uint16_t(mix.refill_left - m);
        mix.tick_left = uint16_t(mix.tick_left - m);
        mix_channels(out, m);
        out = uint16_t(out + 2 * m);
    }
}

void mix_refill() {
    const int play = mix.play_position();
    int free = play - mix.write_pos;
    if (free < 0) {
        free += kMixRingLength;
    }
    if (free < 128) {
        return;
    }
    const uint16_t n = uint16_t(free - 1);
    mix_produce(n);

    if (mix.write_pos + n < kMixRingLength) {
        mix.write_pos = mix_convert(0, mix.write_pos, n).dst;
        return;
    }
    const uint16_t to_end = uint16_t(kMixRingLength - mix.write_pos);
    const MixOffsets first = mix_convert(0, mix.write_pos, to_end);
    mix.write_pos = mix_convert(first.src, 0, uint16_t(n - to_end)).dst;
}
