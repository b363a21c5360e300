// The mixer and the output ring. The channels are resampled, scaled through the volume table,
// summed into 16-bit words in the mix buffer and converted through the clip table into the
// 1024-byte ring of unsigned 8-bit samples that the card plays.
//
//     mix_build_volume_table();
//     mix_build_clip_table(mix.amplification);
//     mix_reset_ring();
//     mix.play_position = sb_dma_position;
//     mix_refill();            // from the timer interrupt: tops the ring up behind the card
//
// Tables, ring and buffer live in the player's 64 KiB data area (`mix_data_segment()`), at
// 16-bit offsets; the state is the one instance `mix`, kept with the program's run.
#pragma once
#include <cstdint>
#include <span>

#include "player/channel.h"

inline constexpr uint16_t kMixVolumeTable = 0x0000;  // 64 rows x 256 signed 16-bit entries
inline constexpr uint16_t kMixClipTable = 0x8000;    // 4096 unsigned bytes
inline constexpr uint16_t kMixStretch = 0x9000;      // 3072 bytes: the ring and the mix buffer
inline constexpr uint16_t kMixRingLength = 1024;
inline constexpr uint16_t kMixBufferLength = 2048;  // room for 1024 words
inline constexpr uint16_t kMixMaxChunk = 1022;      // samples one refill makes at most

struct MixState {
    uint16_t ring = kMixStretch;  // data-area offsets of the ring and the mix buffer
    uint16_t buffer = kMixStretch + kMixRingLength;
    uint16_t write_pos = 0;     // ring offset of the next byte the refill writes
    uint16_t tick_left = 0;     // output samples before the next sequencer tick
    uint16_t refill_left = 0;   // samples of the current refill still to mix
    uint8_t global_volume = 0;  // factor 0 to 255
    uint8_t amplification = 0;
    uint16_t (*play_position)() = nullptr;  // the ring offset the card reads next
};

extern constinit thread_local MixState mix;

// The channel's row of the volume table: ((output volume x global factor) div 256) mod 64, or
// 0 (nothing added) while the listener has it muted.
inline uint8_t mix_volume_row(const Channel& channel, uint8_t global_volume) {
    if (channel.muted) {
        return 0;
    }
    return uint8_t(((channel.output_volume * global_volume) >> 8) % 64);
}
inline uint8_t mix_volume_row(const Channel& channel) {
    return mix_volume_row(channel, mix.global_volume);
}

// The player's data area: its segment, and a host pointer to its first byte.
uint16_t mix_data_segment();
uint8_t* mix_data();

void mix_build_volume_table();
void mix_build_clip_table(uint16_t amplification);

// Mixes `count` samples of channels 0 to seq.channel_count - 1 into the words of the mix
// buffer from byte offset `out` on.
void mix_channels(uint16_t out, uint16_t count);
// One channel's share of a chunk, on its own.
void mix_channel(Channel& channel, uint16_t out, uint16_t count);

// A channel as the mixer takes it: its record, whose position the mixing advances, and its
// sample's data in host memory.
struct MixVoice {
    Channel* channel;
    const uint8_t* sample;
};
// The mixing of mix_channels on its own, away from the machine and on any thread: `count`
// samples of `voices` added into the biased words at `words`, with the volume table of the
// data area at `data` (its host pointer) and the factor `global_volume`. With a factor of 0
// nothing is added and the positions advance as they would.
void mix_voices(const uint8_t* data, uint8_t global_volume, std::span<const MixVoice> voices,
                uint8_t* words, uint16_t count);

struct MixOffsets {
    uint16_t src;  // byte offset in the mix buffer
    uint16_t dst;  // byte offset in the ring
};
MixOffsets mix_convert(uint16_t src, uint16_t dst, uint16_t count);
// The conversion of mix_convert between host pointers: `count` biased words at `words` through
// the clip table at `clip` into the bytes at `out`.
void mix_convert_words(const uint8_t* clip, const uint8_t* words, uint8_t* out, size_t count);

// The ring at song start: all silence, write position 0, a tick due before the first sample.
void mix_reset_ring();
void mix_refill();

// Runs the sequencer tick if the current one has used up its samples, as the refill does
// before each chunk.
void mix_tick_if_due();

// The mixing half of a refill, shared with offline rendering: presets `count` words of the mix
// buffer to 8000h and mixes them, running sequencer ticks as their samples come due. `count` is
// 1 to kMixMaxChunk.
// `mix_piece(out, count)` mixes each stretch between ticks (mix_channels unless a caller notes
// the stretches instead).
void mix_produce(uint16_t count, void (*mix_piece)(uint16_t out, uint16_t count) = mix_channels);
