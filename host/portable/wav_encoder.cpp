#include "host/portable/wav_encoder.h"

#include <algorithm>
#include <string_view>

namespace host {
namespace {

using Header = std::array<uint8_t, kWavHeaderBytes>;

void put_text(Header& header, size_t at, std::string_view text) {
    for (char c : text) {
        header[at++] = uint8_t(c);
    }
}

void put_le(Header& header, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        header[at++] = uint8_t(value >> (8 * i));
    }
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> wav_header(uint64_t data_bytes, WavFormat format) {
    constexpr uint32_t kFormatChunkBytes = 16;
    constexpr uint64_t kLargest = UINT32_MAX;
    const uint32_t frame_bytes = format.channels * ((format.bits_per_sample + 7u) / 8u);
    // A chunk of odd length is followed by one pad byte, which the RIFF size counts.
    const uint64_t riff_bytes = kWavHeaderBytes - 8 + data_bytes + (data_bytes & 1);
    Header header{};
    put_text(header, 0, "RIFF");
    put_le(header, 4,
           uint32_t(data_bytes == kWavLengthUnknown ? kLargest : std::min(riff_bytes, kLargest)),
           4);
    put_text(header, 8, "WAVEfmt ");
    put_le(header, 16, kFormatChunkBytes, 4);
    put_le(header, 20, format.floating ? 3 : 1, 2);  // IEEE float or integer PCM
    put_le(header, 22, format.channels, 2);
    put_le(header, 24, format.rate_hz, 4);
    put_le(header, 28, format.rate_hz * frame_bytes, 4);  // bytes per second
    put_le(header, 32, frame_bytes, 2);
    put_le(header, 34, format.bits_per_sample, 2);
    put_text(header, 36, "data");
    put_le(header, 40, uint32_t(std::min(data_bytes, kLargest)), 4);
    return header;
}

}  // namespace host
