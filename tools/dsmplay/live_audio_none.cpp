// Live audio in a build without a window and sound front end.
#include "tools/dsmplay/live_audio.h"

struct LiveAudio::Device {};

LiveAudio::LiveAudio(bool) : error_("this build has no sound output") {}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk&, bool) {}

std::optional<double> LiveAudio::queued_seconds() const {
    return std::nullopt;
}
