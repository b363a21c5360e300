// The output ring refill: mixes new sound into the part of the ring the card has played since
// the last refill, running a sequencer tick whenever a tick's share of samples is used up.
#include <algorithm>
#include <array>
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

namespace {

// The mix buffer's preset: every word 8000h, a sum of 0.
constexpr std::array<uint8_t, kMixBufferLength> kSilentSums = [] {
    std::array<uint8_t, kMixBufferLength> words{};
    for (size_t i = 1; i < words.size(); i += 2) {
        words[i] = 0x80;
    }
    return words;
}();

}  // namespace

void mix_produce(uint16_t count) {
    std::memcpy(mix_data() + mix.buffer, kSilentSums.data(), 2 * size_t(count));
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
