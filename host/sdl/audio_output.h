// Plays the sound card's output on the host's audio device through SDL: the card's bytes at
// the card's real rate, resampled by SDL to the device's. Nothing queued means silence.
//
//     AudioOutput audio;
//     if (!audio.status()) { say so; carry on without sound }
//     machine.on_audio([&](const pc::AudioChunk& c) { audio.play(c, speaker_on); });
//     double behind = audio.queued_seconds();   // what the device has yet to play, for pacing
#pragma once
#include <SDL.h>

#include <memory>

#include "base/result.h"
#include "host/sdl/audio_converter.h"
#include "pc/machine.h"

namespace host {

class AudioOutput {
  public:
    // Opens the default device; see status(). The sound system's own lines on stderr (ALSA's,
    // when there is no sound card) are shown only with `system_messages`.
    explicit AudioOutput(bool system_messages = false);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    const base::Result<void>& status() const { return status_; }  // failed: no device, no sound
    // Plays `chunk`; while the card's speaker is off its bytes are played as silence.
    void play(const pc::AudioChunk& chunk, bool speaker_on = true);
    double queued_seconds() const;
    // Paused, the device falls silent at once and keeps what it holds for the resume.
    void pause(bool paused);
    const SDL_AudioSpec& device_spec() const { return spec_; }

  private:
    base::Result<void> status_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::unique_ptr<AudioConverter> converter_;
};

}  // namespace host
