// Live playback in a terminal: the module plays on a virtual PC through its sound card, exactly
// as the intro plays its song (live_session.h), paced by the host's audio device. This side
// reads the keys, paces the machine and draws the status line at each frame.
#include "tools/dsmplay/live/play.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "host/output/interruption.h"
#include "host/portable/pacer.h"
#include "pc/machine.h"
#include "tools/dsmplay/live/audio.h"
#include "tools/dsmplay/live/keyboard.h"
#include "playback/live_session.h"
#include "playback/live_status.h"
#include "tools/dsmplay/live/terminal.h"
#include "playback/offline_song.h"

namespace {

constexpr double kAudioAheadSeconds = 0.030;
constexpr uint64_t kFramesPerStatus = 7;  // about ten redraws a second

}  // namespace

int dsmplay_live(const LiveOptions& options) {
    const bool terminal = isatty(STDOUT_FILENO) && !options.quiet;
    pc::Machine machine(player_machine_config(true));
    LiveAudio audio(options.verbose);
    if (!audio.error().empty()) {
        std::cerr << "dsmplay: " << audio.error() << "; playing silently\n";
    }
    host::Pacer pacer(kAudioAheadSeconds);
    LiveKeyboard keyboard;
    LiveSession session(options);
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        audio.play(chunk, machine.report().speaker_on);
        session.heard(chunk);
    });
    machine.on_frame([&](const pc::Frame& frame) {
        const double wait =
            pacer.wait_seconds(machine.now(), live_host_seconds(), audio.queued_seconds());
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        for (LiveKey key : keyboard.poll()) {
            session.press(key);
        }
        if (host::interruption() != 0) {
            session.press(LiveKey::kQuit);
        }
        if (terminal && session.playing() && frame.number % kFramesPerStatus == 0) {
            std::cout << '\r'
                      << live_status_line(session.status(machine.now()), live_terminal_width() - 1)
                      << "\x1b[K" << std::flush;
        }
    });

    if (terminal) {
        std::cout << options.file_name << " (" << kLiveKeyHelp << ")\n";
    }
    const pc::RunResult run = machine.run([&] { session.program(machine); });

    if (terminal) {
        std::cout << '\n';
    }
    if (const auto failure = session.failure()) {
        std::cerr << *failure << '\n';
        return 1;
    }
    if (!run.fault.empty()) {
        std::cerr << "dsmplay: " << options.file_name << ": " << run.fault << '\n';
        return 1;
    }
    std::printf("%s: played %.1f s\n", options.file_name.c_str(),
                session.song_seconds(machine.now()));
    return host::exit_status_after(0);
}
