// The output ring: the mixer's state and the player's 64 KiB data area, the conversion of the
// biased sums into output bytes through the clip table, and the refill, which mixes new sound
// into the part of the ring the card has played since the last refill, running a sequencer tick
// whenever a tick's share of samples is used up.
#include <algorithm>
#include <array>
#include <cstring>

#include "pc/program.h"
#include "pc/program_state.h"
#include "player/data_words.h"
#include "player/mixer.h"
#include "player/sequencer.h"

constinit thread_local MixState mix;

namespace {
const bool mix_kept = pc::keep_with_program([]() -> MixState& { return mix; });

constexpr uint32_t kMixDataBytes = 0x10000;

}  // namespace

uint16_t mix_data_segment() {
    return pc::image_area("player.data", kMixDataBytes);
}

uint8_t* mix_data() {
    return pc::host_ptr({0, mix_data_segment()}, kMixDataBytes);
}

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

void mix_produce(uint16_t count, void (*mix_piece)(uint16_t out, uint16_t count)) {
    std::memcpy(mix_data() + mix.buffer, kSilentSums.data(), 2 * size_t(count));
    mix.refill_left = count;
    uint16_t out = 0;
    while (mix.refill_left != 0) {
        mix_tick_if_due();
        const uint16_t m = std::min(mix.tick_left, mix.refill_left);
        mix.refill_left = uint16_t(mix.refill_left - m);
        mix.tick_left = uint16_t(mix.tick_left - m);
        mix_piece(out, m);
        out = uint16_t(out + 2 * m);
    }
}

MixOffsets mix_convert(uint16_t src, uint16_t dst, uint16_t count) {
    uint8_t* const data = mix_data();
    mix_convert_words(data + kMixClipTable, data + mix.buffer + src, data + mix.ring + dst, count);
    return {uint16_t(src + 2 * count), uint16_t(dst + count)};
}

void mix_convert_words(const uint8_t* clip, const uint8_t* words, uint8_t* ring, size_t count) {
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
