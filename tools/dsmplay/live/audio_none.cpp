// Live audio in a build without a window and sound front end.
#include "tools/dsmplay/live/audio.h"

namespace dsmplay {

struct LiveAudio::Device {};

LiveAudio::LiveAudio(bool) : status_(base::Error{"this build has no sound output"}) {}

LiveAudio::LiveAudio(uint32_t, bool) : status_(base::Error{"this build has no sound output"}) {}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk&, bool) {}

void LiveAudio::play(std::span<const int16_t>) {}

void LiveAudio::pause(bool) {}

std::optional<double> LiveAudio::queued_seconds() const {
    return std::nullopt;
}

}  // namespace dsmplay
