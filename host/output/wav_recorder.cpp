#include "host/output/wav_recorder.h"

#include "host/portable/wav_encoder.h"

namespace host {
namespace {

// The label of a file that holds no samples at all.
constexpr uint32_t kSilentFileRateHz = 22050;

}  // namespace

void RateTally::add(const pc::AudioChunk& chunk) {
    bytes_by_rate_millihertz_[chunk.rate_millihertz] += chunk.bytes.size();
}

uint32_t RateTally::rate_hz() const {
    uint32_t best_millihertz = 0;
    uint64_t best_bytes = 0;
    for (auto [millihertz, bytes] : bytes_by_rate_millihertz_) {
        if (bytes > best_bytes) {
            best_millihertz = millihertz;
            best_bytes = bytes;
        }
    }
    if (best_bytes == 0) {
        return kSilentFileRateHz;
    }
    return (best_millihertz + 500) / 1000;
}

WavRecorder::WavRecorder(const std::string& path) : file_(path) {
    if (!file_.rewritable()) {
        return;
    }
    file_.write(wav_header(0, {}));  // completed by finish()
    header_written_ = true;
}

void WavRecorder::add(const pc::AudioChunk& chunk) {
    rates_.add(chunk);
    data_bytes_ += chunk.bytes.size();
    if (header_written_) {
        file_.write(chunk.bytes);
        return;
    }
    held_.insert(held_.end(), chunk.bytes.begin(), chunk.bytes.end());
    if (held_.size() < rates_.rate_hz()) {
        return;
    }
    file_.write(wav_header(kWavLengthUnknown, {.rate_hz = rates_.rate_hz()}));
    file_.write(held_);
    held_ = {};
    header_written_ = true;
}

base::Result<void> WavRecorder::finish() {
    const WavFormat format{.rate_hz = rates_.rate_hz()};
    std::vector<uint8_t> header = wav_header(data_bytes_, format);
    const bool known_length = file_.rewritable() || !header_written_;
    if (!header_written_) {
        file_.write(header);
        file_.write(held_);
    }
    constexpr uint8_t kPad = 0;
    if (known_length && (data_bytes_ & 1)) {
        file_.write(std::span(&kPad, 1));
    }
    // A capture larger than a RIFF file holds becomes RF64, whose header is longer than the one
    // written first: the room it needs is made before the data, a JUNK chunk filling the rest.
    if (file_.rewritable() && header.size() > kWavHeaderBytes) {
        const uint64_t room = file_.make_room_at_start(header.size() - kWavHeaderBytes);
        header = wav_header(data_bytes_, format, {},
                            {.rf64 = true, .bytes = size_t(kWavHeaderBytes + room)});
    }
    if (file_.rewritable()) {
        file_.write_at(0, header);
    }
    return file_.finish();
}

}  // namespace host
