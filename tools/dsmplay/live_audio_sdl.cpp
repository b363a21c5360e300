// Live audio through the front end's SDL output, in a module loaded when live playback starts:
// the offline modes never map SDL and the libraries behind it.
#include <dlfcn.h>

#include "tools/dsmplay/live_audio.h"
#include "tools/dsmplay/live_audio_device.h"

struct LiveAudio::Device {
    std::unique_ptr<LiveAudioDevice> output;
};

LiveAudio::LiveAudio(bool system_messages) {
    // The module stays loaded to the end of the process: SDL may leave handlers behind.
    void* module = dlopen(kLiveAudioModule, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        error_ = std::string("no audio: ") + dlerror();
        return;
    }
    auto open = reinterpret_cast<OpenLiveAudio>(dlsym(module, kOpenLiveAudio));
    if (open == nullptr) {
        error_ = std::string("no audio: ") + dlerror();
        return;
    }
    std::unique_ptr<LiveAudioDevice> output(open(system_messages, error_));
    if (output) {
        device_ = std::make_unique<Device>(Device{std::move(output)});
    }
}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_) {
        device_->output->play(chunk, speaker_on);
    }
}

std::optional<double> LiveAudio::queued_seconds() const {
    if (!device_) {
        return std::nullopt;
    }
    return device_->output->queued_seconds();
}
