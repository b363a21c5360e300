#include "host/sdl/audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace host {
namespace {

// A small device buffer keeps the path from the card to the speaker short.
constexpr int kDeviceBufferFrames = 512;
constexpr int kPreferredRateHz = 48000;

// Sends stderr to /dev/null while it lives.
class StderrSilenced {
  public:
    StderrSilenced() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~StderrSilenced() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

AudioOutput::AudioOutput(bool system_messages) {
    std::optional<StderrSilenced> silenced;
    if (!system_messages) silenced.emplace();
    // SIGINT and SIGTERM are the programs' own (host/interruption.h), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBufferFrames;
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &spec_,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        error_ = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    converter_ = std::make_unique<AudioConverter>(spec_);
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    converter_.reset();
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::play(const pc::AudioChunk& chunk, bool speaker_on) {
    if (device_ == 0) return;
    std::vector<uint8_t> converted = converter_->convert(chunk, speaker_on);
    if (!converted.empty()) SDL_QueueAudio(device_, converted.data(), uint32_t(converted.size()));
}

double AudioOutput::queued_seconds() const {
    if (device_ == 0) return 0;
    double bytes_per_second =
        double(spec_.freq) * spec_.channels * (SDL_AUDIO_BITSIZE(spec_.format) / 8);
    return SDL_GetQueuedAudioSize(device_) / bytes_per_second;
}

}  // namespace host
