// The WAV file format for PCM sound: the card's 8-bit unsigned mono output, or any other
// sample layout a tool writes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace host {

inline constexpr std::size_t kWavHeaderBytes = 44;
// The data length of a stream whose end is not known when its header is written: the largest
// sizes the header holds, which readers take as "until the end of the stream".
inline constexpr uint64_t kWavLengthUnknown = UINT64_MAX;

struct WavFormat {
    uint32_t rate_hz = 22050;
    uint16_t channels = 1;
    uint16_t bits_per_sample = 8;  // 8 (unsigned), 16 or 24 (signed); 32 when `floating`
    bool floating = false;         // IEEE 32-bit float samples, full scale at 1
};

// The header of a file whose data chunk holds `data_bytes` bytes; sizes beyond what the header
// can hold are written as its largest.
std::array<uint8_t, kWavHeaderBytes> wav_header(uint64_t data_bytes, WavFormat format);

}  // namespace host
