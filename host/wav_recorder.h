// Collects what the card's DSP plays, byte for byte from its first byte, for a WAV file.
//
// The card may change its rate (the driver's detection plays two bytes at 8000 Hz before the
// music starts at 22,222 Hz); the file is labelled with the rate at which most bytes played.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "pc/machine.h"

namespace host {

class WavRecorder {
  public:
    void add(const pc::AudioChunk& chunk);

    std::span<const uint8_t> samples() const { return samples_; }
    uint32_t rate_hz() const;          // rounded to whole hertz
    std::vector<uint8_t> wav() const;  // the whole file

  private:
    std::vector<uint8_t> samples_;
    std::map<uint32_t, uint64_t> bytes_by_rate_millihertz_;
};

}  // namespace host
