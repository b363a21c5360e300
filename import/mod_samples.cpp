// Samples: the loop and length in bytes, laid out as the tracker plays them, cut to what a DSM
// sample holds.
#include "import/mod_samples.h"

#include <algorithm>

#include "import/mod_pitch.h"

namespace import {

namespace {

constexpr size_t kMostBytes = 0xFFFF;
constexpr uint32_t kOneWord = 2;

}  // namespace

std::optional<ModLoop> mod_loop(const ModSample& sample) {
    const size_t length = sample.data.size();
    const size_t start = sample.loop_start_bytes;
    const size_t end = std::min<size_t>(length, start + sample.loop_length_bytes);
    if (sample.loop_length_bytes <= kOneWord || start + kOneWord > end) {
        return std::nullopt;
    }
    return ModLoop{start, end};
}

DsmSample convert_sample(const ModSample& sample, int number, LoopPlay play,
                         ConversionReport& report) {
    DsmSample out;
    out.name = sample.name;
    out.base_rate = finetune_base_rate(sample.finetune);
    out.volume = std::min<uint8_t>(sample.volume, mod::kMaxVolume);
    const std::string name = "sample " + std::to_string(number);
    if (sample.volume > mod::kMaxVolume) {
        report.samples.push_back(name + " volume " + std::to_string(sample.volume) +
                                 " taken as 64");
    }

    const auto loop = mod_loop(sample);
    const auto first = sample.data.begin();
    if (loop && play == LoopPlay::kLoopOnly) {
        // The early trackers start a looping sample at its loop and play nothing else.
        const size_t kept = std::min(loop->end - loop->start, kMostBytes);
        out.data.assign(first + ptrdiff_t(loop->start), first + ptrdiff_t(loop->start + kept));
        out.loop_end = uint16_t(kept);
        return out;
    }
    const size_t length = sample.data.size();
    if (loop && loop->start == 0 && loop->end < length && length + loop->end <= kMostBytes) {
        // A loop from the start with data after it: the whole sample plays once, then the loop
        // repeats. The loop's bytes follow the sample as its DSM loop.
        out.data.assign(first, sample.data.end());
        out.data.insert(out.data.end(), first, first + ptrdiff_t(loop->end));
        out.loop_start = uint16_t(length);
        out.loop_end = uint16_t(out.data.size());
        return out;
    }
    if (loop && loop->start == 0 && loop->end < length) {
        report.samples.push_back(name + " plays only its loop (no room for the rest)");
    }
    // A looping sample is otherwise never heard past its loop end, so that is where it may end.
    size_t kept = loop ? loop->end : length;
    if (kept > kMostBytes) {
        kept = kMostBytes;
        report.samples.push_back(name + " cut to " + with_thousands(kMostBytes) + " bytes");
    }
    out.data.assign(first, first + ptrdiff_t(kept));
    if (loop && loop->start + kOneWord <= kept) {
        out.loop_start = uint16_t(loop->start);
        out.loop_end = uint16_t(std::min(loop->end, kept));
    }
    return out;
}

}  // namespace import
