/*
 * Starts SDL's audio subsystem and opens the default device, with stderr pointed at /dev/null
 * meanwhile if asked. The redirection works on the file descriptor, so it also catches lines that
 * libraries write without going through SDL, but it silences the whole process, other threads
 * included.
 */
#include "host/sdl/audio_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace host {
namespace {

// Sends stderr to /dev/null while it lives.
class StderrSilenced {
  public:
    StderrSilenced() {
        // Text still buffered must leave before the descriptor changes, or it would be lost in
        // /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~StderrSilenced() {
        if (saved_ < 0) {
            return;
        }
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

base::Result<SDL_AudioDeviceID> open_audio_device(const SDL_AudioSpec& want, SDL_AudioSpec& have,
                                                  int allowed_changes, bool system_messages) {
    // Destroyed on return, so stderr comes back on the error paths too.
    std::optional<StderrSilenced> silenced;
    if (!system_messages) {
        silenced.emplace();
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return base::Error{std::string("no audio: ") + SDL_GetError()};
    }
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowed_changes);
    if (device == 0) {
        // Built before the subsystem is quit, while SDL_GetError() still describes the failed
        // open.
        base::Error error{std::string("no audio device: ") + SDL_GetError()};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return device;
}

}  // namespace host
