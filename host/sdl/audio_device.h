// Opening an SDL audio device as our programs want it: SIGINT and SIGTERM stay the programs'
// own (host/interruption.h), and the sound system's own lines on stderr (ALSA's, when there is
// no sound card) show only with `system_messages`.
//
//     base::Result<SDL_AudioDeviceID> device = open_audio_device(want, have, 0, false);
//     ... SDL_CloseAudioDevice(*device); SDL_QuitSubSystem(SDL_INIT_AUDIO);
#pragma once
#include <SDL.h>

#include "base/result.h"

namespace host {

// The device, playing; or why there is none (and SDL's audio not left started).
base::Result<SDL_AudioDeviceID> open_audio_device(const SDL_AudioSpec& want, SDL_AudioSpec& have,
                                                  int allowed_changes, bool system_messages);

}  // namespace host
