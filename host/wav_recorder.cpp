/*
 * Appends played chunks to one buffer and tallies their bytes by rate; the tally chooses the
 * single rate that labels the whole file.
 */
#include "host/wav_recorder.h"

#include "host/wav_encoder.h"

namespace host {
namespace {

// The label of a file that holds no samples at all.
constexpr uint32_t kSilentFileRateHz = 22050;

}  // namespace

void WavRecorder::add(const pc::AudioChunk& chunk) {
    samples_.insert(samples_.end(), chunk.bytes.begin(), chunk.bytes.end());
    bytes_by_rate_millihertz_[chunk.rate_millihertz] += chunk.bytes.size();
}

uint32_t WavRecorder::rate_hz() const {
    uint32_t best_millihertz = 0;
    uint64_t best_bytes = 0;
    for (auto [millihertz, bytes] : bytes_by_rate_millihertz_) {
        // The map runs upward and the test is strict, so a tie goes to the lowest rate.
        if (bytes > best_bytes) {
            best_millihertz = millihertz;
            best_bytes = bytes;
        }
    }
    if (best_bytes == 0) return kSilentFileRateHz;
    // Rounds to nearest: 22,222,500 millihertz gives 22,223.
    return (best_millihertz + 500) / 1000;
}

std::vector<uint8_t> WavRecorder::wav() const {
    return encode_wav(samples_, rate_hz());
}

}  // namespace host
