// The meeting point of live playback and the SDL audio module, which dsmplay loads only when
// live playback starts: the module's one entry point opens the host's audio device.
#pragma once
#include <string>

#include "pc/machine.h"

class LiveAudioDevice {
  public:
    virtual ~LiveAudioDevice() = default;
    virtual void play(const pc::AudioChunk& chunk, bool speaker_on) = 0;
    virtual double queued_seconds() const = 0;
};

// The entry point's name and type: a device, or null with the reason in `error`;
// `system_messages` lets the sound system's own lines through to stderr.
inline constexpr char kOpenLiveAudio[] = "dsmplay_open_live_audio";
using OpenLiveAudio = LiveAudioDevice* (*)(bool system_messages, std::string& error);
// The module's file, found beside the program (the program's run path is its own folder).
inline constexpr char kLiveAudioModule[] = "dsmplay_sdl_audio.so";
