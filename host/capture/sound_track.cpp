#include "host/capture/sound_track.h"

#include <algorithm>
#include <span>

namespace host {
namespace {

constexpr uint8_t kSilence = 0x80;

// The sample index, at `rate` Hz, nearest to virtual time `elapsed`; split into whole seconds
// and the rest so that hours of picoseconds times the rate cannot overflow.
int64_t sample_index(pc::Time elapsed, int64_t rate) {
    if (elapsed < 0) {
        return -sample_index(-elapsed, rate);
    }
    return elapsed / pc::kSecond * rate +
           (elapsed % pc::kSecond * rate + pc::kSecond / 2) / pc::kSecond;
}

}  // namespace

void SoundTrack::add(const pc::AudioChunk& chunk) {
    pieces_.push_back({chunk.first, bytes_.size(), chunk.bytes.size()});
    bytes_.insert(bytes_.end(), chunk.bytes.begin(), chunk.bytes.end());
    rates_.add(chunk);
}

std::vector<uint8_t> SoundTrack::samples_from(pc::Time start) const {
    std::vector<uint8_t> track;
    const auto rate = int64_t(rate_hz());
    for (const Piece& piece : pieces_) {
        // Sample index of the piece's first byte, rounded to the nearest; a piece that would
        // overlap the one before (after a rate change) follows it directly instead.
        int64_t at = sample_index(piece.first - start, rate);
        if (at > int64_t(track.size())) {
            track.resize(size_t(at), kSilence);
        }
        auto bytes = std::span(bytes_).subspan(piece.offset, piece.length);
        size_t skip = at < 0 ? std::min(piece.length, size_t(-at)) : 0;
        track.insert(track.end(), bytes.begin() + ptrdiff_t(skip), bytes.end());
    }
    return track;
}

}  // namespace host
