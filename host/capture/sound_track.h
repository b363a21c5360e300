// The card's output laid on the virtual timeline, for a video's sound: where the card was
// silent (before the music, between blocks) the track holds silence, so it stays in step
// with the picture. One rate for the whole track, the one most bytes played at.
#pragma once
#include <cstdint>
#include <vector>

#include "host/output/wav_recorder.h"
#include "pc/machine.h"

namespace host {

class SoundTrack {
  public:
    void add(const pc::AudioChunk& chunk);

    uint32_t rate_hz() const { return rates_.rate_hz(); }
    bool empty() const { return bytes_.empty(); }
    // The track from virtual time `start` on, at rate_hz().
    std::vector<uint8_t> samples_from(pc::Time start) const;

  private:
    struct Piece {
        pc::Time first;
        size_t offset, length;  // in bytes_
    };
    std::vector<uint8_t> bytes_;
    RateTally rates_;
    std::vector<Piece> pieces_;
};

}  // namespace host
