// The terminal's side of live playback (playback/live/play.h runs each song): the sound goes
// to the host's audio device, opened once for the whole list; the keys come from the terminal;
// Ctrl-C and SIGTERM quit as the quit key does; the screen is redrawn in place when standard
// output is a terminal.
#include "tools/dsmplay/live/play.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "host/output/interruption.h"
#include "playback/hq_places.h"
#include "playback/live/play.h"
#include "playback/messages.h"
#include "playback/playlist.h"
#include "playback/song_check.h"
#include "playback/song_info.h"
#include "tools/dsmplay/input_list.h"
#include "tools/dsmplay/live/audio.h"
#include "tools/dsmplay/live/keyboard.h"
#include "tools/dsmplay/live/screen.h"
#include "tools/dsmplay/live/terminal.h"
#include "tools/dsmplay/module_input.h"

namespace dsmplay {
namespace {

constexpr double kMessageSeconds = 4;  // a failure stays on the key line this long
constexpr double kDrainNapSeconds = 0.005;

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The name of an input in messages.
std::string input_name(const std::string& input) {
    return input == "-" ? "standard input" : input;
}

// A song ready to play: read, checked, fitted to the memory, its facts read.
struct LoadedSong {
    import::ImportedSong song;
    playback::SongInfo info;
    std::optional<std::string> warning;  // a MOD's missing sample data
};

base::Result<LoadedSong> load_song(const std::string& input, const Options& options,
                                   std::optional<int> repeat) {
    const std::string name = input_name(input);
    auto read = read_module_file(input);
    if (!read) {
        return read.error();
    }
    auto song = playback::checked_song(*read, mixing_rate_hz(options));
    if (!song) {
        return base::Error{name + ": " + song.error().message};
    }
    if (auto fits = playback::fits_in_memory(*song); !fits) {
        return base::Error{name + ": " + fits.error().message};
    }
    auto info = playback::read_song_info(*song, mixing_rate_hz(options), repeat);
    if (!info) {
        return base::Error{name + ": " + info.error().message};
    }
    LoadedSong loaded{std::move(*song), std::move(*info), std::nullopt};
    if (loaded.song.from_mod) {
        if (const auto missing = loaded.song.from_mod->report.missing_data()) {
            loaded.warning = name + ": " + *missing;
        }
    }
    return loaded;
}

// The live loops' front end for the whole list: the sound device (opened when the first song
// plays, kept to the end), the keyboard and, on a terminal, the screen.
class TerminalFrontEnd final : public playback::LiveFrontEnd {
  public:
    TerminalFrontEnd(const Options& options, LiveTerminal* terminal)
        : options_(options), terminal_(terminal) {}

    // Opens the sound device if it is not open; says why when there is none.
    std::optional<std::string> open_audio() {
        if (audio_) {
            return std::nullopt;
        }
        audio_ = options_.hq ? std::make_unique<LiveAudio>(options_.rate_hz, options_.verbose)
                             : std::make_unique<LiveAudio>(options_.verbose);
        if (!audio_->status()) {
            return audio_->status().error().message + "; playing silently";
        }
        return std::nullopt;
    }

    double host_seconds() override { return steady_seconds(); }
    std::optional<double> queued_seconds() override { return audio_->queued_seconds(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        audio_->play(chunk, speaker_on);
    }
    void play(std::span<const int16_t> frames) override { audio_->play(frames); }
    void pause(bool paused) override { audio_->pause(paused); }
    // The player's keys; the screen's own (samples, keys) change the view here.
    std::vector<playback::LiveKey> keys() override {
        std::vector<playback::LiveKey> keys;
        for (const playback::LiveKey key : keyboard_.poll()) {
            if (key == playback::LiveKey::kSamples || key == playback::LiveKey::kHelp) {
                const ScreenView view =
                    key == playback::LiveKey::kSamples ? ScreenView::kSamples : ScreenView::kKeys;
                state_.view = state_.view == view ? ScreenView::kPattern : view;
                redraw();
            } else {
                keys.push_back(key);
            }
        }
        if (host::interruption() != 0) {
            keys.push_back(playback::LiveKey::kQuit);
        }
        return keys;
    }
    void show(const playback::LiveStatus& status) override {
        status_ = status;
        state_.status = &status_;
        redraw();
    }
    void wait(double seconds) override {
        if (seconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }

    // A new song comes up: its facts, and no status until it plays.
    void start_song(const std::string& name, const playback::SongInfo& info, size_t number,
                    size_t count, const std::string& mixer) {
        state_.info = &info;
        state_.status = nullptr;
        state_.name = name;
        state_.song_number = number;
        state_.song_count = count;
        state_.mixer = mixer;
        redraw();
    }
    // Waits until the sound handed to the device has been heard.
    void drain() {
        while (audio_ && audio_->queued_seconds().value_or(0) > 0 && host::interruption() == 0) {
            wait(kDrainNapSeconds);
        }
    }
    void say(const std::string& message) {
        state_.message = message;
        message_until_ = steady_seconds() + kMessageSeconds;
        redraw();
    }

  private:
    void redraw() {
        if (terminal_ == nullptr || state_.info == nullptr) {
            return;
        }
        terminal_->resized();
        if (!state_.message.empty() && steady_seconds() > message_until_) {
            state_.message.clear();
        }
        state_.unicode = terminal_->unicode();
        Canvas canvas(terminal_->width(), terminal_->height());
        draw_screen(state_, canvas);
        terminal_->draw(canvas);
    }

    const Options& options_;
    std::unique_ptr<LiveAudio> audio_;
    LiveTerminal* terminal_;
    LiveKeyboard keyboard_;
    ScreenState state_;
    playback::LiveStatus status_;
    double message_until_ = 0;
};

// The playlist of the inputs; what cannot be looked at is a failed entry, reported.
playback::Playlist make_playlist(const Options& options, std::vector<std::string>& failures) {
    playback::Playlist list;
    for (const base::Result<std::string>& input : expand_inputs(options.inputs)) {
        if (input) {
            list.add(*input);
        } else {
            list.fail(list.add(""), input.error().message);
            failures.push_back(input.error().message);
        }
    }
    if (options.shuffle) {
        list.shuffle(std::random_device{}());
    }
    return list;
}

}  // namespace

int play_live(const Options& options) {
    std::vector<std::string> failures;  // on a terminal said again once the screen is gone
    playback::Playlist list = make_playlist(options, failures);
    const bool on_terminal = isatty(STDOUT_FILENO) && !options.quiet;
    if (!on_terminal) {
        for (const std::string& failure : failures) {
            std::cerr << "dsmplay: " << failure << '\n';
        }
    }
    // One pass a song when several play, so that the list goes on.
    const std::optional<int> repeat =
        options.repeat ? options.repeat
                       : (list.entries().size() > 1 ? std::optional<int>(1) : std::nullopt);
    const hq::Settings hq = hq_settings(options);
    const std::string mixer =
        playback::mixer_text(options.hq, options.hq ? options.rate_hz : mixing_rate_hz(options));

    std::vector<std::string> played_lines;
    {
        std::unique_ptr<LiveTerminal> terminal =
            on_terminal ? std::make_unique<LiveTerminal>() : nullptr;
        TerminalFrontEnd front_end(options, terminal.get());
        auto report = [&](const std::string& message) {
            if (terminal) {
                failures.push_back(message);
                front_end.say(message);
            } else {
                std::cerr << "dsmplay: " << message << '\n';
            }
        };
        playback::LiveEnd end = playback::LiveEnd::kPlayed;
        for (auto at = list.first(); at && host::interruption() == 0; at = list.after(*at, end)) {
            const std::string name = input_name(list.entries()[*at].name);
            auto loaded = load_song(list.entries()[*at].name, options, repeat);
            if (!loaded) {
                list.fail(*at, loaded.error().message);
                report(loaded.error().message);
                continue;  // on in the direction the listener went
            }
            if (loaded->warning) {
                report(*loaded->warning);
            }
            if (const auto no_sound = front_end.open_audio()) {
                report(*no_sound);
            }
            front_end.start_song(name, loaded->info, *at + 1, list.entries().size(), mixer);
            if (!terminal && !options.quiet) {
                std::cout << "playing " << name << " ("
                          << playback::clock_text(loaded->info.total_seconds) << ")\n"
                          << std::flush;
            }
            const import::ImportedSong& song = loaded->song;
            const playback::LiveOptions live{
                .file_name = name,
                .module = song.dsm,
                .origin = song.from_mod ? &song.from_mod->origin : nullptr,
                .mixing_rate_hz = mixing_rate_hz(options),
                .repeat = repeat,
                .followed = true};  // the list's end waits for the sound instead
            hq::Settings song_hq = hq;
            song_hq.places = playback::hq_places(song);  // where a MOD places its channels
            const auto played = options.hq ? playback::play_hq(live, song_hq, front_end)
                                           : playback::play_on_card(live, front_end);
            if (!played) {
                list.fail(*at, played.error().message);
                report(played.error().message);
                continue;
            }
            end = played->end;
            played_lines.push_back(playback::played_message(name, played->seconds));
        }
        if (end == playback::LiveEnd::kPlayed && host::interruption() == 0) {
            front_end.drain();
        }
    }
    if (on_terminal) {
        for (const std::string& failure : failures) {
            std::cerr << "dsmplay: " << failure << '\n';
        }
        for (const std::string& line : played_lines) {
            std::cout << line << '\n';
        }
    }
    return list.exit_status();
}

}  // namespace dsmplay
