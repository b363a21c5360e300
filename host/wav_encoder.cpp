#include "host/wav_encoder.h"

#include <string_view>

namespace host {
namespace {

void put_text(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> encode_wav(std::span<const uint8_t> samples, uint32_t rate_hz) {
    constexpr uint32_t kHeaderBytes = 44, kFormatChunkBytes = 16;
    auto data_bytes = uint32_t(samples.size());
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + data_bytes + 1);
    put_text(out, "RIFF");
    // A chunk of odd length is followed by one pad byte, which the RIFF size counts.
    put_le(out, kHeaderBytes - 8 + data_bytes + (data_bytes & 1), 4);
    put_text(out, "WAVEfmt ");
    put_le(out, kFormatChunkBytes, 4);
    put_le(out, 1, 2);        // PCM
    put_le(out, 1, 2);        // mono
    put_le(out, rate_hz, 4);  // samples per second
    put_le(out, rate_hz, 4);  // bytes per second
    put_le(out, 1, 2);        // bytes per sample frame
    put_le(out, 8, 2);        // bits per sample
    put_text(out, "data");
    put_le(out, data_bytes, 4);
    out.insert(out.end(), samples.begin(), samples.end());
    if (data_bytes & 1) out.push_back(0);
    return out;
}

}  // namespace host
