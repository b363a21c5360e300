// The SDL audio module: the front end's audio output behind the live audio device, and a
// 16-bit stereo device for the high-quality mix. It is a shared object of its own so that only
// live playback loads SDL and the libraries SDL needs.
#include <SDL.h>

#include "host/sdl/audio_device.h"
#include "host/sdl/audio_output.h"
#include "tools/dsmplay/live/audio_device.h"

namespace dsmplay {
namespace {

class SdlAudioDevice final : public LiveAudioDevice {
  public:
    explicit SdlAudioDevice(bool system_messages) : output_(system_messages) {}
    const base::Result<void>& status() const { return output_.status(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        output_.play(chunk, speaker_on);
    }
    void play(std::span<const int16_t>) override {}
    double queued_seconds() const override { return output_.queued_seconds(); }
    void pause(bool paused) override { output_.pause(paused); }

  private:
    host::AudioOutput output_;
};

// A device that takes 16-bit stereo at the mix's own rate; SDL converts to what it plays.
class SdlStereoDevice final : public LiveAudioDevice {
  public:
    static constexpr int kDeviceBufferFrames = 512;

    SdlStereoDevice(uint32_t rate_hz, bool system_messages) : bytes_per_second_(4.0 * rate_hz) {
        SDL_AudioSpec want{};
        want.freq = int(rate_hz);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kDeviceBufferFrames;
        SDL_AudioSpec have{};
        const auto device = host::open_audio_device(want, have, 0, system_messages);
        if (device) {
            device_ = *device;
        } else {
            status_ = device.error();
        }
    }
    ~SdlStereoDevice() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    SdlStereoDevice(const SdlStereoDevice&) = delete;
    SdlStereoDevice& operator=(const SdlStereoDevice&) = delete;

    const base::Result<void>& status() const { return status_; }
    void play(const pc::AudioChunk&, bool) override {}
    void play(std::span<const int16_t> frames) override {
        SDL_QueueAudio(device_, frames.data(), uint32_t(frames.size_bytes()));
    }
    double queued_seconds() const override {
        return SDL_GetQueuedAudioSize(device_) / bytes_per_second_;
    }
    void pause(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

  private:
    base::Result<void> status_;
    SDL_AudioDeviceID device_ = 0;
    double bytes_per_second_;
};

template <class Device>
LiveAudioDevice* opened(std::unique_ptr<Device> device, std::string& error) {
    if (!device->status()) {
        error = device->status().error().message;
        return nullptr;
    }
    return device.release();
}

}  // namespace
}  // namespace dsmplay

extern "C" [[gnu::visibility("default")]] dsmplay::LiveAudioDevice* dsmplay_open_live_audio(
    bool system_messages, std::string& error) {
    return dsmplay::opened(std::make_unique<dsmplay::SdlAudioDevice>(system_messages), error);
}

extern "C" [[gnu::visibility("default")]] dsmplay::LiveAudioDevice* dsmplay_open_live_stereo_audio(
    uint32_t rate_hz, bool system_messages, std::string& error) {
    return dsmplay::opened(std::make_unique<dsmplay::SdlStereoDevice>(rate_hz, system_messages),
                           error);
}
