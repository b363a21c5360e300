// The meeting point of live playback and the SDL audio module, which dsmplay loads only when
// live playback starts: the module's entry points open the host's audio device, for the card's
// output or for the high-quality mix's 16-bit stereo frames.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "pc/machine.h"

namespace dsmplay {

class LiveAudioDevice {
  public:
    virtual ~LiveAudioDevice() = default;
    // A device opened for the card takes its chunks; one opened for stereo takes frames.
    virtual void play(const pc::AudioChunk& chunk, bool speaker_on) = 0;
    virtual void play(std::span<const int16_t> frames) = 0;  // interleaved left, right
    virtual double queued_seconds() const = 0;
    virtual void pause(bool paused) = 0;  // silent at once, keeping what it holds
};

// The entry points' names and types: a device, or null with the reason in `error`;
// `system_messages` lets the sound system's own lines through to stderr.
inline constexpr char kOpenLiveAudio[] = "dsmplay_open_live_audio";
using OpenLiveAudio = LiveAudioDevice* (*)(bool system_messages, std::string& error);
inline constexpr char kOpenLiveStereoAudio[] = "dsmplay_open_live_stereo_audio";
using OpenLiveStereoAudio = LiveAudioDevice* (*)(uint32_t rate_hz, bool system_messages,
                                                 std::string& error);
// The module's file, found beside the program (the program's run path is its own folder).
inline constexpr char kLiveAudioModule[] = "dsmplay_sdl_audio.so";

}  // namespace dsmplay
