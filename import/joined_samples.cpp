// Joined samples: the playing sample up to its end or loop end, then the next one's loop.
#include "import/joined_samples.h"

namespace import {

namespace {

constexpr size_t kMostSampleBytes = 0xFFFF;
// What a module can hold: paragraph offsets of 16 bits.
constexpr size_t kModuleBytes = size_t{0xFFFF} * 16;
constexpr size_t kTablesAndHeaders =
    kDsmTables + 2 * (size_t{kDsmMostSamples} + kDsmMostPatterns) + 64 * size_t{kDsmMostSamples};
constexpr size_t kMostEventBytes = 6;  // flag, note, instrument, volume, command, parameter

// Data behind a loop's end is never reached in play, so a looped sample ends at its loop end.
size_t sample_end(const DsmSample& s) {
    return s.loop_end != 0 ? s.loop_end : s.data.size();
}

}  // namespace

JoinedSamples::JoinedSamples(std::vector<DsmSample>& samples, int channels) : samples_(samples) {
    // Reserves the largest size for every possible pattern: with 4 channels, 16 + 64 * (1 + 6 * 4)
    // = 1,616 bytes each.
    const size_t patterns =
        size_t{kDsmMostPatterns} *
        (16 + size_t(kRowsPerPattern) * (1 + kMostEventBytes * size_t(channels)));
    size_t used = kTablesAndHeaders + patterns;
    for (const DsmSample& s : samples) {
        used += s.data.size() + 16;
    }
    bytes_left_ = used < kModuleBytes ? kModuleBytes - used : 0;
}

std::optional<uint8_t> JoinedSamples::join(uint8_t playing, uint8_t next) {
    // The order of the pair counts: 1 going on into 2 is another sample than 2 going on into 1.
    const auto key = std::make_pair(playing, next);
    if (auto found = joined_.find(key); found != joined_.end()) {
        return found->second;
    }
    // These references point into the vector that grows below, so they must not be used after the
    // `push_back`.
    const DsmSample& from = samples_[size_t(playing) - 1];
    const DsmSample& to = samples_[size_t(next) - 1];
    const size_t head = sample_end(from);
    // Without a loop in `next`, the joined sample is just the head and plays once.
    const size_t loop = to.loop_end != 0 ? size_t(to.loop_end - to.loop_start) : 0;
    if (samples_.size() >= kDsmMostSamples || head + loop > kMostSampleBytes ||
        head + loop + 16 > bytes_left_) {
        return std::nullopt;
    }
    DsmSample joined;
    joined.name = to.name;
    joined.base_rate = to.base_rate;
    joined.volume = to.volume;
    joined.data.assign(from.data.begin(), from.data.begin() + ptrdiff_t(head));
    if (loop != 0) {
        joined.data.insert(joined.data.end(), to.data.begin() + to.loop_start,
                           to.data.begin() + to.loop_end);
        // With a head of 1,000 bytes and a loop from 200 to 500, the joined loop runs from 1,000
        // to 1,300.
        joined.loop_start = uint16_t(head);
        joined.loop_end = uint16_t(head + loop);
    }
    bytes_left_ -= joined.data.size() + 16;
    samples_.push_back(std::move(joined));
    // Numbers count from 1, so the size after appending is the new sample's number.
    const auto number = uint8_t(samples_.size());
    joined_[key] = number;
    return number;
}

}  // namespace import
