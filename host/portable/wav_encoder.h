// The WAV file format: the card's 8-bit unsigned mono output, the high-quality mix's 16- and
// 24-bit integer or 32-bit float samples, with the tags of a rendered file; as RF64 when the
// file is larger than a RIFF file's 32-bit sizes hold.
//
// The header is all that comes before the samples: RIFF (or RF64 and its ds64 chunk with the
// 64-bit sizes), the format chunk, a fact chunk for float samples, and a LIST INFO chunk with
// the tags, so that a stream's header is complete before its first sample.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/portable/sound_tags.h"

namespace host {

// The header of a file without tags or float samples whose sizes fit a RIFF file.
inline constexpr std::size_t kWavHeaderBytes = 44;
// The data length of a stream whose end is not known when its header is written: the largest
// sizes the header holds, which readers take as "until the end of the stream".
inline constexpr uint64_t kWavLengthUnknown = UINT64_MAX;

struct WavFormat {
    uint32_t rate_hz = 22050;
    uint16_t channels = 1;
    uint16_t bits_per_sample = 8;  // 8 (unsigned), 16 or 24 (signed); 32 when `floating`
    bool floating = false;         // IEEE 32-bit float samples, full scale at 1

    uint32_t frame_bytes() const { return channels * ((bits_per_sample + 7u) / 8u); }
};

// How the header is laid out beyond what its sizes and tags decide.
struct WavHeaderShape {
    bool rf64 = false;  // the sizes in a ds64 chunk even when the RIFF sizes would hold them
    // At least this long: a JUNK chunk after the ds64 chunk fills the gap, exactly when the
    // gap is even and 8 bytes or more.
    std::size_t bytes = 0;
};

// Whether a file of this data, format and tags is larger than a RIFF file's sizes hold, and so
// is written as RF64.
bool wav_needs_rf64(uint64_t data_bytes, WavFormat format, const SoundTags& tags = {});

// The header of a file whose data chunk holds `data_bytes` bytes; tags with nothing in them
// give no LIST chunk. A file larger than a RIFF file can be is RF64 (0xFFFFFFFF in the 32-bit
// sizes, the sizes and frame count in the ds64 chunk); an unknown length is not.
std::vector<uint8_t> wav_header(uint64_t data_bytes, WavFormat format, const SoundTags& tags = {},
                                WavHeaderShape shape = {});

}  // namespace host
