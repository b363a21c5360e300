// Where live playback sends its sound: the host's audio device when the build has one,
// otherwise nowhere (the playback is then paced by the host's clock). Either the card's output
// (LiveAudio(system_messages)) or 16-bit stereo frames at a rate of our own
// (LiveAudio(rate_hz, system_messages), for --hq). `system_messages`: the sound system's own
// lines on stderr too.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/result.h"
#include "pc/machine.h"

namespace dsmplay {

class LiveAudio {
  public:
    explicit LiveAudio(bool system_messages);
    LiveAudio(uint32_t stereo_rate_hz, bool system_messages);
    ~LiveAudio();
    LiveAudio(const LiveAudio&) = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    const base::Result<void>& status() const { return status_; }  // failed: no sound
    void play(const pc::AudioChunk& chunk, bool speaker_on);
    // Interleaved left, right frames, for a LiveAudio made with a rate.
    void play(std::span<const int16_t> frames);
    // Sound handed to the device and not yet heard; nothing without a device.
    std::optional<double> queued_seconds() const;
    // Paused, the device falls silent at once and keeps what it holds for the resume.
    void pause(bool paused);

  private:
    struct Device;
    std::unique_ptr<Device> device_;
    base::Result<void> status_;
};

}  // namespace dsmplay
