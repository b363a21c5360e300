// The SDL audio module: the front end's audio output behind the live audio device. It is a
// shared object of its own so that only live playback loads SDL and the libraries SDL needs.
#include "host/sdl/audio_output.h"
#include "tools/dsmplay/live_audio_device.h"

namespace {

class SdlAudioDevice final : public LiveAudioDevice {
  public:
    explicit SdlAudioDevice(bool system_messages) : output_(system_messages) {}
    const std::string& error() const { return output_.error(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        output_.play(chunk, speaker_on);
    }
    double queued_seconds() const override { return output_.queued_seconds(); }

  private:
    host::AudioOutput output_;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] LiveAudioDevice* dsmplay_open_live_audio(
    bool system_messages, std::string& error) {
    auto device = std::make_unique<SdlAudioDevice>(system_messages);
    if (!device->error().empty()) {
        error = device->error();
        return nullptr;
    }
    return device.release();
}
