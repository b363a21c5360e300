// The terminal's side of live playback (playback/live/play.h runs the song): the sound goes to
// the host's audio device, the keys come from the terminal, Ctrl-C and SIGTERM quit as the
// quit key does, and a status line is redrawn in place when standard output is a terminal.
#include "tools/dsmplay/live/play.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "host/output/interruption.h"
#include "playback/hq_places.h"
#include "playback/live/play.h"
#include "playback/messages.h"
#include "tools/dsmplay/live/audio.h"
#include "tools/dsmplay/live/keyboard.h"

namespace dsmplay {
namespace {

constexpr size_t kAssumedWidth = 80;  // when the terminal does not say

size_t terminal_width() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kAssumedWidth;
    }
    return size.ws_col;
}

class TerminalFrontEnd final : public playback::LiveFrontEnd {
  public:
    TerminalFrontEnd(LiveAudio& audio, bool status_line)
        : audio_(audio), status_line_(status_line) {}

    double host_seconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::optional<double> queued_seconds() override { return audio_.queued_seconds(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        audio_.play(chunk, speaker_on);
    }
    void play(std::span<const int16_t> frames) override { audio_.play(frames); }
    std::vector<playback::LiveKey> keys() override {
        std::vector<playback::LiveKey> keys = keyboard_.poll();
        if (host::interruption() != 0) {
            keys.push_back(playback::LiveKey::kQuit);
        }
        return keys;
    }
    void show(const playback::LiveStatus& status) override {
        if (status_line_) {
            std::cout << '\r' << playback::live_status_line(status, terminal_width() - 1)
                      << "\x1b[K" << std::flush;
        }
    }
    void wait(double seconds) override {
        if (seconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }

  private:
    LiveAudio& audio_;
    LiveKeyboard keyboard_;
    bool status_line_;
};

}  // namespace

base::Result<void> play_live(const Options& options, const std::string& file_name,
                             const import::ImportedSong& song) {
    const playback::LiveOptions live{.file_name = file_name,
                                     .module = song.dsm,
                                     .origin = song.from_mod ? &song.from_mod->origin : nullptr,
                                     .mixing_rate_hz = mixing_rate_hz(options),
                                     .repeat = options.repeat};
    hq::Settings hq = hq_settings(options);
    hq.places = playback::hq_places(song);
    const bool terminal = isatty(STDOUT_FILENO) && !options.quiet;
    const auto audio = options.hq ? std::make_unique<LiveAudio>(hq.rate_hz, options.verbose)
                                  : std::make_unique<LiveAudio>(options.verbose);
    if (!audio->status()) {
        std::cerr << "dsmplay: " << audio->status().error().message << "; playing silently\n";
    }
    TerminalFrontEnd front_end(*audio, terminal);
    if (terminal) {
        std::cout << file_name << " (" << playback::kLiveKeyHelp << ")\n";
    }
    const auto played = options.hq ? playback::play_hq(live, hq, front_end)
                                   : playback::play_on_card(live, front_end);
    if (terminal) {
        std::cout << '\n';
    }
    if (!played) {
        return played.error();
    }
    std::cout << playback::played_message(file_name, played->seconds) << '\n';
    return {};
}

}  // namespace dsmplay
