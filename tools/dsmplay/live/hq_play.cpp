// Live playback through the high-quality mixer: the song is set up on a machine with no card,
// as for an offline render, and the mixer makes the sound on the host's side in short chunks,
// kept a little ahead of the audio device (or of the host's clock when there is no device).
// The keys act through the player's control operations between chunks.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "host/output/interruption.h"
#include "hq/hq_mixer.h"
#include "player/offline_render.h"
#include "player/sequencer.h"
#include "tools/dsmplay/live/play.h"
#include "tools/dsmplay/live/keyboard.h"
#include "tools/dsmplay/live/audio.h"
#include "playback/live_control.h"
#include "tools/dsmplay/live/terminal.h"
#include "playback/offline_song.h"
#include "playback/song_end.h"

namespace {

constexpr double kAheadSeconds = 0.060;
constexpr uint32_t kChunksPerSecond = 200;  // 5 ms each
constexpr double kStatusSeconds = 0.1;
constexpr auto kNap = std::chrono::milliseconds(2);

}  // namespace

int dsmplay_live_hq(const LiveOptions& options, const hq::Settings& settings) {
    const bool terminal = isatty(STDOUT_FILENO) && !options.quiet;
    LiveAudio audio(settings.rate_hz, options.verbose);
    if (!audio.error().empty()) {
        std::cerr << "dsmplay: " << audio.error() << "; playing silently\n";
    }
    LiveKeyboard keyboard;
    if (terminal) {
        std::cout << options.file_name << " (" << live_key_help << ")\n";
    }
    const double rate = settings.rate_hz;
    double heard_seconds = 0;
    std::string fault;
    const bool ran = run_offline_song(
        options.module, options.mixing_rate_hz,
        [&] {
            std::optional<uint64_t> end_frame;
            if (options.repeat) {
                end_frame = find_song_end(*options.repeat).samples *
                            uint64_t(hq::frames_per_sample(settings.rate_hz));
                restart_offline_song();
            }
            hq::Mixer hq(settings);
            std::vector<int16_t> chunk(2 * size_t(settings.rate_hz / kChunksPerSecond));
            const double started = live_host_seconds();
            uint64_t made = 0;
            double next_status = 0;
            // What the device (or the clock) has yet to play of what was made.
            auto queued = [&] {
                return audio.queued_seconds().value_or(double(made) / rate -
                                                       (live_host_seconds() - started));
            };
            bool quit = false;
            while (!quit) {
                for (const LiveKey key : keyboard.poll()) {
                    live_carry_out(key, quit);
                }
                quit = quit || host::interruption() != 0;
                heard_seconds = std::max(0.0, double(made) / rate - queued());
                if (terminal && heard_seconds >= next_status) {
                    std::cout << '\r'
                              << live_status_line(live_status(heard_seconds, options.origin),
                                                  live_terminal_width() - 1)
                              << "\x1b[K" << std::flush;
                    next_status = heard_seconds + kStatusSeconds;
                }
                if (end_frame && made >= *end_frame) {
                    if (queued() <= 0) {
                        break;
                    }
                } else if (queued() < kAheadSeconds) {
                    const uint64_t left = end_frame ? *end_frame - made : UINT64_MAX;
                    const size_t n = size_t(std::min<uint64_t>(chunk.size() / 2, left));
                    hq.render(std::span(chunk).first(2 * n));
                    audio.play(std::span<const int16_t>(chunk).first(2 * n));
                    made += n;
                    continue;
                }
                std::this_thread::sleep_for(kNap);
            }
        },
        &fault);
    if (terminal) {
        std::cout << '\n';
    }
    if (!ran) {
        std::cerr << "dsmplay: " << options.file_name << ": "
                  << (fault.empty() ? "too large for the virtual PC's memory" : fault) << "\n";
        return 1;
    }
    std::printf("%s: played %.1f s\n", options.file_name.c_str(), heard_seconds);
    return host::exit_status_after(0);
}
