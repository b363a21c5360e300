// The front end for people: the machine's screen in a window, its sound on the audio device,
// the host's keys through IRQ 1. Single-threaded: the machine calls the frame sink at every
// retrace, and from there the front end paces the virtual clock, reads the window's events and
// presents the latest frame at the display's refresh.
//
// Keys the front end keeps for itself: Alt+Enter (fullscreen), F12 (screenshot into the
// current folder), F11 (start or stop a WAV recording there). Closing the window presses a key.
//
//     WindowFrontEnd front_end(options, std::cerr);
//     if (!front_end.status()) { run headless instead }
//     RunOutcome outcome = front_end.run(intro_main, std::cout);
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "host/capture/run_outcome.h"
#include "host/intro_cli/options.h"
#include "host/output/wav_recorder.h"
#include "host/portable/frame_snapshot.h"
#include "host/portable/pacer.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/video_window.h"

namespace host {

class WindowFrontEnd {
  public:
    WindowFrontEnd(const Options& options, std::ostream& err);

    const base::Result<void>& status() const { return window_.status(); }  // failed: no window

    RunOutcome run(const std::function<void()>& program, std::ostream& text_out);

    VideoWindow& window() { return window_; }
    // Called at every retrace after the window's events were handled, with the machine and
    // the frame: tests push events and look at the window from here.
    void on_retrace(std::function<void(pc::Machine&, const pc::Frame&)> observer) {
        observer_ = std::move(observer);
    }

  private:
    void retrace(pc::Machine& machine, const pc::Frame& frame);
    void handle_events(pc::Machine& machine, const pc::Frame& frame);
    void close(pc::Machine& machine);
    void handle_key(pc::Machine& machine, const pc::Frame& frame, const SDL_KeyboardEvent& key);
    void toggle_recording();
    void keep(const pc::Frame& frame);
    double sound_ahead_seconds() const;  // queued for the speaker, the device's buffer included
    void present(const pc::Machine& machine);

    Options options_;
    std::ostream& err_;
    VideoWindow window_;
    std::unique_ptr<AudioOutput> audio_;
    Pacer pacer_;
    double next_refresh_seconds_ = 0;  // host time of the display's next refresh
    std::optional<WavRecorder> recording_;
    std::optional<pc::Time> closed_at_;
    std::function<void(pc::Machine&, const pc::Frame&)> observer_;
    std::unique_ptr<std::ostream> present_log_;
    RecentFrames recent_frames_;
    double smoothed_sound_ahead_ = 0;
    uint64_t last_shown_frame_ = 0;
};

}  // namespace host
