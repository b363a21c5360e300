// Samples: the loop and length in bytes, cut to what a DSM sample holds.
#include "import/mod_samples.h"

#include <algorithm>

#include "import/mod_pitch.h"

namespace import {

namespace {

constexpr size_t kMostBytes = 0xFFFF;
constexpr uint32_t kOneWord = 2;

}  // namespace

DsmSample convert_sample(const ModSample& sample, int number, ConversionReport& report) {
    DsmSample out;
    out.name = sample.name;
    out.base_rate = finetune_base_rate(sample.finetune);
    out.volume = std::min<uint8_t>(sample.volume, mod::kMaxVolume);
    const std::string name = "sample " + std::to_string(number);
    if (sample.volume > mod::kMaxVolume) {
        report.samples.push_back(name + " volume " + std::to_string(sample.volume) +
                                 " taken as 64");
    }

    const size_t length = sample.data.size();
    const size_t loop_start = sample.loop_start_bytes;
    const size_t loop_end = std::min<size_t>(length, loop_start + sample.loop_length_bytes);
    const bool loops = sample.loop_length_bytes > kOneWord && loop_start + kOneWord <= loop_end;
    // A looping sample is never heard past its loop end, so that is where it may end.
    size_t kept = loops ? loop_end : length;
    if (kept > kMostBytes) {
        kept = kMostBytes;
        report.samples.push_back(name + " cut to " + with_thousands(kMostBytes) + " bytes");
    }
    out.data.assign(sample.data.begin(), sample.data.begin() + ptrdiff_t(kept));
    if (loops && loop_start + kOneWord <= kept) {
        out.loop_start = uint16_t(loop_start);
        out.loop_end = uint16_t(std::min(loop_end, kept));
    }
    return out;
}

}  // namespace import
