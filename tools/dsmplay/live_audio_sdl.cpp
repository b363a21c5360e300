// Live audio through the front end's SDL output, or for --hq through an SDL device of its own
// that takes 16-bit stereo at the mix's rate (SDL converts to what the device plays).
#include <SDL.h>

#include "host/sdl/audio_output.h"
#include "tools/dsmplay/live_audio.h"

namespace {

constexpr int kDeviceBufferFrames = 512;

}  // namespace

struct LiveAudio::Device {
    std::unique_ptr<host::AudioOutput> card;
    SDL_AudioDeviceID stereo = 0;
    double stereo_bytes_per_second = 0;

    ~Device() {
        if (stereo != 0) {
            SDL_CloseAudioDevice(stereo);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};

LiveAudio::LiveAudio() : device_(std::make_unique<Device>()) {
    device_->card = std::make_unique<host::AudioOutput>();
    if (device_->card->error().empty()) {
        return;
    }
    error_ = device_->card->error();
    device_.reset();
}

LiveAudio::LiveAudio(uint32_t stereo_rate_hz) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = int(stereo_rate_hz);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error_ = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device_ = std::make_unique<Device>();
    device_->stereo = id;
    device_->stereo_bytes_per_second = double(stereo_rate_hz) * 4;
    SDL_PauseAudioDevice(id, 0);
}

LiveAudio::~LiveAudio() = default;

void LiveAudio::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_ && device_->card) {
        device_->card->play(chunk, speaker_on);
    }
}

void LiveAudio::play(std::span<const int16_t> frames) {
    if (device_ && device_->stereo != 0) {
        SDL_QueueAudio(device_->stereo, frames.data(), uint32_t(frames.size_bytes()));
    }
}

std::optional<double> LiveAudio::queued_seconds() const {
    if (!device_) {
        return std::nullopt;
    }
    if (device_->card) {
        return device_->card->queued_seconds();
    }
    return SDL_GetQueuedAudioSize(device_->stereo) / device_->stereo_bytes_per_second;
}
