// The WAV file format for the card's output: 8-bit unsigned mono PCM.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace host {

std::vector<uint8_t> encode_wav(std::span<const uint8_t> samples, uint32_t rate_hz);

}  // namespace host
