// Where live playback sends the card's output: the host's audio device when the build has one,
// otherwise nowhere (the machine is then paced by the host's clock).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pc/machine.h"

class LiveAudio {
  public:
    // `system_messages`: let the sound system's own lines through to stderr.
    explicit LiveAudio(bool system_messages);
    ~LiveAudio();
    LiveAudio(const LiveAudio&) = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    const std::string& error() const { return error_; }  // non-empty: no sound
    void play(const pc::AudioChunk& chunk, bool speaker_on);
    // Sound handed to the device and not yet heard; nothing without a device.
    std::optional<double> queued_seconds() const;

  private:
    struct Device;
    std::unique_ptr<Device> device_;
    std::string error_;
};
