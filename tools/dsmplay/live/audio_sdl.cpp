// Live audio through the front end's SDL output, in a module loaded when live playback starts:
// the offline modes never map SDL and the libraries behind it.
#include <dlfcn.h>

#include "tools/dsmplay/live/audio.h"
#include "tools/dsmplay/live/audio_device.h"

namespace dsmplay {

namespace {

// The module's entry point `name`. The module stays loaded to the end of the process: SDL may
// leave handlers behind.
base::Result<void*> entry_point(const char* name) {
    void* module = dlopen(kLiveAudioModule, RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, name) : nullptr;
    if (entry == nullptr) {
        return base::Error{std::string("no audio: ") + dlerror()};
    }
    return entry;
}

}  // namespace

struct LiveAudio::Device {
    std::unique_ptr<LiveAudioDevice> output;
};

LiveAudio::LiveAudio(bool system_messages) {
    const auto entry = entry_point(kOpenLiveAudio);
    if (!entry) {
        status_ = entry.error();
        return;
    }
    std::string reason;  // the entry points have C linkage: their reason comes back in a string
    std::unique_ptr<LiveAudioDevice> output{
        reinterpret_cast<OpenLiveAudio>(*entry)(system_messages, reason)};
    if (!output) {
        status_ = base::Error{reason};
        return;
    }
    device_ = std::make_unique<Device>(Device{std::move(output)});
}

LiveAudio::LiveAudio(uint32_t stereo_rate_hz, bool system_messages) {
    const auto entry = entry_point(kOpenLiveStereoAudio);
    if (!entry) {
        status_ = entry.error();
        return;
    }
    std::string reason;
    std::unique_ptr<LiveAudioDevice> output{
        reinterpret_cast<OpenLiveStereoAudio>(*entry)(stereo_rate_hz, system_messages, reason)};
    if (!output) {
        status_ = base::Error{reason};
        return;
    }
    device_ = std::make_unique<Device>(Device{std::move(output)});
}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_) {
        device_->output->play(chunk, speaker_on);
    }
}

void LiveAudio::play(std::span<const int16_t> frames) {
    if (device_) {
        device_->output->play(frames);
    }
}

void LiveAudio::pause(bool paused) {
    if (device_) {
        device_->output->pause(paused);
    }
}

std::optional<double> LiveAudio::queued_seconds() const {
    if (!device_) {
        return std::nullopt;
    }
    return device_->output->queued_seconds();
}

}  // namespace dsmplay
