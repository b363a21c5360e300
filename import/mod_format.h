// Byte offsets and limits of the MOD format: a 20-byte title, sample headers of 30 bytes (31 of
// them, or 15 in the early layout with no tag), the song length, a restart byte, 128 order
// entries, the 4-byte tag at 1080 (31-sample layout only), then the patterns and the sample data.
// Words are big-endian; sample lengths and loops count 16-bit words.
#pragma once
#include <cstdint>

namespace import::mod {

inline constexpr uint32_t kTitle = 0;
inline constexpr uint32_t kTitleLength = 20;
inline constexpr uint32_t kSampleHeaders = 20;
inline constexpr uint32_t kSampleHeaderBytes = 30;

// Within a sample header.
inline constexpr uint32_t kSampleName = 0;
inline constexpr uint32_t kSampleNameLength = 22;
inline constexpr uint32_t kSampleLengthWords = 22;
inline constexpr uint32_t kSampleFinetune =
    24;  // low nibble, signed: -8 to 7 eighths of a semitone
inline constexpr uint32_t kSampleVolume = 25;
inline constexpr uint32_t kSampleLoopStartWords = 26;
inline constexpr uint32_t kSampleLoopLengthWords = 28;

// The two layouts: where the song length, the order list and the patterns are.
struct Layout {
    int samples;
    uint32_t song_length;  // then the restart byte, then the order list
    uint32_t orders;
    uint32_t patterns;
};
inline constexpr Layout kLayout31{31, 950, 952, 1084};
inline constexpr Layout kLayout15{15, 470, 472, 600};
inline constexpr uint32_t kTag = 1080;
inline constexpr uint32_t kTagLength = 4;
inline constexpr const char* kPairedTag = "FLT8";  // 8 channels kept as two 4-channel halves

inline constexpr int kOrderEntries = 128;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxChannels = 16;  // what a DSM module holds
inline constexpr uint32_t kCellBytes = 4;
inline constexpr uint32_t kLongestSampleBytes = 2 * 0xFFFF;
// A module with every count at its maximum: 128 patterns of 16 channels, 31 longest samples.
inline constexpr uint32_t kLargestModBytes =
    kLayout31.patterns + kOrderEntries * kRowsPerPattern * kMaxChannels * kCellBytes +
    uint32_t(kLayout31.samples) * kLongestSampleBytes;
inline constexpr int kMaxVolume = 64;

// A cell: sample number high nibble and 12-bit period, sample number low nibble and command,
// parameter.
struct Cell {
    uint16_t period = 0;
    uint8_t sample = 0;
    uint8_t command = 0;
    uint8_t param = 0;
};
inline Cell decode_cell(const uint8_t* bytes) {
    return {uint16_t((bytes[0] & 0x0F) << 8 | bytes[1]), uint8_t((bytes[0] & 0xF0) | bytes[2] >> 4),
            uint8_t(bytes[2] & 0x0F), bytes[3]};
}

}  // namespace import::mod
