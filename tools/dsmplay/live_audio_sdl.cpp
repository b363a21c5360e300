// Live audio through the front end's SDL output.
#include "host/sdl/audio_output.h"
#include "tools/dsmplay/live_audio.h"

struct LiveAudio::Device {
    explicit Device(bool system_messages) : output(system_messages) {}
    host::AudioOutput output;
};

LiveAudio::LiveAudio(bool system_messages) : device_(std::make_unique<Device>(system_messages)) {
    if (device_->output.error().empty()) {
        return;
    }
    error_ = device_->output.error();
    device_.reset();
}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_) {
        device_->output.play(chunk, speaker_on);
    }
}

std::optional<double> LiveAudio::queued_seconds() const {
    if (!device_) {
        return std::nullopt;
    }
    return device_->output.queued_seconds();
}
