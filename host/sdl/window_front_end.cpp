#include "host/sdl/window_front_end.h"

#include <chrono>
#include <fstream>
#include <iomanip>

#include "host/capture/capture.h"
#include "host/capture/screenshot_schedule.h"
#include "host/capture/text_echo.h"
#include "host/output/interruption.h"
#include "host/output/output_file.h"
#include "host/output/timestamped_name.h"
#include "host/portable/key_map.h"

namespace host {
namespace {

// After the window is closed the program gets this long to shut down on the key it was sent.
constexpr pc::Time kShutdownGrace = 5 * pc::kSecond;
// A present is made this much before the refresh is due; with vsync the display waits for it.
constexpr double kRefreshLeadSeconds = 0.002;
// The share of each new measurement of the sound's way taken into its running average.
constexpr double kSoundAheadSmoothing = 0.05;

double host_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleep_until(double host_time) {
    double wait = host_time - host_seconds();
    if (wait > 0) {
        SDL_Delay(uint32_t(wait * 1000));
    }
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(const Options& options, std::ostream& err)
    : options_(options), err_(err), window_(options.scale, options.fullscreen) {
    if (!window_.status() || options.no_audio) {
        return;
    }
    audio_ = std::make_unique<AudioOutput>(options.verbose);
    if (!audio_->status()) {
        err_ << "intro: " << audio_->status().error().message << "; running without sound\n";
        audio_.reset();
    }
}

RunOutcome WindowFrontEnd::run(const std::function<void()>& program, std::ostream& text_out) {
    Capture capture(options_);
    if (!capture.start_status()) {
        err_ << "intro: " << capture.start_status().error().message << '\n';
        return {1, {}, {}};
    }
    if (!options_.present_log_path.empty()) {
        present_log_ = std::make_unique<std::ofstream>(options_.present_log_path);
    }
    pc::Machine machine(options_.machine);
    TextEcho echo(text_out);
    machine.on_text_output([&](std::string_view text) { echo.write(text); });
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        capture.audio(chunk);
        if (audio_) {
            audio_->play(chunk, machine.report().speaker_on);
        }
        if (recording_) {
            recording_->add(chunk);
        }
    });
    machine.on_frame([&](const pc::Frame& frame) {
        capture.frame(frame);
        retrace(machine, frame);
    });
    schedule_keys(machine, options_);
    pc::RunResult result = machine.run(program, run_limit(options_));
    if (recording_) {
        toggle_recording();
    }
    return conclude_run(machine, result, capture, err_);
}

void WindowFrontEnd::retrace(pc::Machine& machine, const pc::Frame& frame) {
    handle_events(machine, frame);
    if (observer_) {
        observer_(machine, frame);
    }
    if (closed_at_) {
        if (machine.now() - *closed_at_ > kShutdownGrace) {
            machine.request_stop();
        }
        return;
    }
    keep(frame);
    std::optional<double> queued;
    if (audio_) {
        queued = audio_->queued_seconds();
    }
    double until = host_seconds() + pacer_.wait_seconds(machine.now(), host_seconds(), queued);
    // The display's next refresh is served while the machine waits, if it comes before the
    // machine goes on, or at once if it has already passed.
    if (next_refresh_seconds_ - kRefreshLeadSeconds <= until) {
        sleep_until(next_refresh_seconds_ - kRefreshLeadSeconds);
        present(machine);
    }
    sleep_until(until);
}

void WindowFrontEnd::keep(const pc::Frame& frame) {
    recent_frames_.keep(frame);
}

double WindowFrontEnd::sound_ahead_seconds() const {
    if (!audio_) {
        return 0;
    }
    const SDL_AudioSpec& device = audio_->device_spec();
    return audio_->queued_seconds() + double(device.samples) / device.freq;
}

void WindowFrontEnd::present(const pc::Machine& machine) {
    // The speaker plays what the machine made this long ago: the frame of that moment is the
    // one shown, so that picture and sound meet.
    // The way is smoothed, as devices take their buffers in steps, and the picture never steps
    // back to an older frame.
    double sound_ahead = sound_ahead_seconds();
    smoothed_sound_ahead_ += (sound_ahead - smoothed_sound_ahead_) * kSoundAheadSmoothing;
    pc::Time heard = machine.now() - pc::from_seconds(smoothed_sound_ahead_);
    pc::Frame frame = recent_frames_.choose(heard, last_shown_frame_);
    last_shown_frame_ = frame.number;
    window_.show(frame);
    double shown = host_seconds();
    // Refreshes come on a fixed grid, restarted when presenting fell behind it. With vsync a
    // present made just before the grid's time waits for the display's own blank.
    double period = window_.refresh_seconds();
    next_refresh_seconds_ += period;
    if (next_refresh_seconds_ < shown) {
        next_refresh_seconds_ = shown + period;
    }
    if (!present_log_) {
        return;
    }
    *present_log_ << std::fixed << std::setprecision(6) << shown << '\t' << frame.number << '\t'
                  << pc::to_seconds(machine.now()) << '\t' << sound_ahead << '\n';
}

void WindowFrontEnd::handle_events(pc::Machine& machine, const pc::Frame& frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT && !closed_at_) {
            close(machine);
        } else if (event.type == SDL_KEYDOWN && !closed_at_) {
            handle_key(machine, frame, event.key);
        } else if (event.type == SDL_WINDOWEVENT &&
                   (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
            window_.redraw();
        }
    }
    // SIGINT or SIGTERM, or a window destroyed from outside, ends the show as closing does.
    if ((interruption() != 0 || window_.gone()) && !closed_at_) {
        close(machine);
    }
}

void WindowFrontEnd::close(pc::Machine& machine) {
    // Closing counts as a key: the program shuts down as it would and puts all back.
    closed_at_ = machine.now();
    window_.hide();
    machine.press_key(pc::keys::kEscape);
}

void WindowFrontEnd::handle_key(pc::Machine& machine, const pc::Frame& frame,
                                const SDL_KeyboardEvent& key) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0) {
        if (key.repeat == 0) {
            window_.toggle_fullscreen();
        }
    } else if (sym == SDLK_F12) {
        if (key.repeat != 0) {
            return;
        }
        std::string path = timestamped_name(std::chrono::system_clock::now(), ".png");
        OutputFile file(path);
        auto saved = write_screenshot(frame, options_.screenshot_aspect, file);
        if (saved) {
            saved = file.commit();
        }
        err_ << "intro: " << (saved ? "screenshot saved to " + path : saved.error().message)
             << '\n';
    } else if (sym == SDLK_F11) {
        if (key.repeat == 0) {
            toggle_recording();
        }
    } else if (auto pc_key_press = pc_key_for_usage(uint16_t(SDL_GetScancodeFromKey(sym)),
                                                    (key.keysym.mod & KMOD_SHIFT) != 0,
                                                    (key.keysym.mod & KMOD_CAPS) != 0)) {
        machine.press_key(*pc_key_press);
    }
}

void WindowFrontEnd::toggle_recording() {
    if (!recording_) {
        recording_.emplace(timestamped_name(std::chrono::system_clock::now(), ".wav"));
        if (!recording_->status()) {
            err_ << "intro: " << recording_->status().error().message << '\n';
            recording_.reset();
            return;
        }
        err_ << "intro: recording the sound card to " << recording_->name() << " (F11 stops)\n";
        return;
    }
    auto saved = recording_->finish();
    if (saved) {
        saved = recording_->commit();
    }
    err_ << "intro: "
         << (saved ? "recording saved to " + recording_->name() : saved.error().message) << '\n';
    recording_.reset();
}

}  // namespace host
