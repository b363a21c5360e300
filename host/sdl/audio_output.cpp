/*
 * Converts the card's chunks and appends them to SDL's queue, which the device drains at its own
 * pace. A failed open leaves device_ at 0 and no converter, so whatever touches either checks
 * device_ first and does nothing.
 */
#include "host/sdl/audio_output.h"

#include "host/sdl/audio_device.h"

namespace host {
namespace {

// A small device buffer keeps the path from the card to the speaker short.
constexpr int kDeviceBufferFrames = 512;
constexpr int kPreferredRateHz = 48000;

}  // namespace

AudioOutput::AudioOutput(bool system_messages) {
    SDL_AudioSpec want{};
    want.freq = kPreferredRateHz;
    // The device may change the rate and channel count but not this format; spec_ receives what
    // was agreed, and the converter is built from that.
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBufferFrames;
    const auto device = open_audio_device(
        want, spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE,
        system_messages);
    if (!device) {
        status_ = device.error();
        return;
    }
    device_ = *device;
    converter_ = std::make_unique<AudioConverter>(spec_);
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) {
        return;
    }
    // Teardown reverses the setup: the converter's stream, the device, then the subsystem that
    // open_audio_device() started.
    converter_.reset();
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_ == 0) {
        return;
    }
    std::vector<uint8_t> converted = converter_->convert(chunk, speaker_on);
    if (!converted.empty()) {
        SDL_QueueAudio(device_, converted.data(), uint32_t(converted.size()));
    }
}

double AudioOutput::queued_seconds() const {
    if (device_ == 0) {
        return 0;
    }
    // At 48000 Hz with one 16-bit channel this is 96000, so 4800 queued bytes are 0.05 seconds.
    double bytes_per_second =
        double(spec_.freq) * spec_.channels * (SDL_AUDIO_BITSIZE(spec_.format) / 8);
    return SDL_GetQueuedAudioSize(device_) / bytes_per_second;
}

void AudioOutput::pause(bool paused) {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}

}  // namespace host
