// The DSM format's facts: byte offsets of the header fields and of the fields of a sample
// header, the packed event's flag bits and field sizes, and the length of a tick.
#pragma once
#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 4> kDsmSignature{0x44, 0x53, 0x4D, 0x10};  // "DSM", 10h
inline constexpr uint16_t kDsmTitle = 4;
inline constexpr uint16_t kDsmTitleLength = 32;
inline constexpr uint16_t kDsmChannelCount = 37;
inline constexpr uint16_t kDsmSongLength = 38;
inline constexpr uint16_t kDsmSampleCount = 39;
inline constexpr uint16_t kDsmPatternCount = 40;
inline constexpr uint16_t kDsmSpeed = 41;
inline constexpr uint16_t kDsmTempo = 42;
inline constexpr uint16_t kDsmGlobalVolume = 43;
inline constexpr uint16_t kDsmAmplification = 44;
inline constexpr uint16_t kDsmOrderList = 48;
inline constexpr uint16_t kDsmOrderListLength = 128;
inline constexpr uint16_t kDsmTables = 176;  // sample table, then pattern table
// The most samples and patterns a module may have: what the player's tables hold.
inline constexpr uint16_t kDsmMostSamples = 63;
inline constexpr uint16_t kDsmMostPatterns = 128;

// Within a sample header.
inline constexpr uint16_t kSampleName = 0;
inline constexpr uint16_t kSampleNameLength = 36;
inline constexpr uint16_t kSampleDataOffset = 36;
inline constexpr uint16_t kSampleLength = 38;
inline constexpr uint16_t kSampleLoopStart = 40;
inline constexpr uint16_t kSampleLoopEnd = 42;
inline constexpr uint16_t kSampleBaseRate = 44;
inline constexpr uint16_t kSampleVolume = 46;
inline constexpr uint16_t kSampleHeaderRead = 47;  // bytes of a header the player reads

// Within a pattern: the size word, then 64 packed rows.
inline constexpr uint16_t kPatternRows = 2;
inline constexpr int kRowsPerPattern = 64;

// Flag byte of a packed event.
inline constexpr uint8_t kEventNote = 0x80;
inline constexpr uint8_t kEventInstrument = 0x40;
inline constexpr uint8_t kEventVolume = 0x20;
inline constexpr uint8_t kEventEffect = 0x10;
inline constexpr uint8_t kEventChannel = 0x0F;

// The bytes that follow a flag byte: one each for note, instrument and volume, two for an effect.
constexpr uint16_t dsm_event_field_bytes(uint8_t flag) {
    return uint16_t(((flag & kEventNote) != 0 ? 1 : 0) + ((flag & kEventInstrument) != 0 ? 1 : 0) +
                    ((flag & kEventVolume) != 0 ? 1 : 0) + ((flag & kEventEffect) != 0 ? 2 : 0));
}

// Output samples per tick: a tick lasts 2.5 / tempo seconds. `tempo` is 1 to 255; the result
// may need more than 16 bits at high rates and low tempos.
constexpr uint32_t dsm_samples_per_tick(uint16_t mixing_rate_hz, uint8_t tempo) {
    return (uint32_t(mixing_rate_hz) * 640) / (uint32_t(tempo) * 256);
}
inline constexpr uint8_t kDsmFastestTempo = 255;  // effect F and player_set_tempo go up to it
// The lowest mixing rate at which a tick at the fastest tempo still holds a sample.
inline constexpr uint16_t kDsmLowestMixingRateHz = 102;
static_assert(dsm_samples_per_tick(kDsmLowestMixingRateHz, kDsmFastestTempo) == 1 &&
              dsm_samples_per_tick(kDsmLowestMixingRateHz - 1, kDsmFastestTempo) == 0);
