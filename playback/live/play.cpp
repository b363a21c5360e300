// The live loops. Card play hands the machine's sinks to the front end and paces the virtual
// clock by its sound at every frame; hq play makes 5 ms chunks while less than 60 ms are
// queued, and naps otherwise.
#include "playback/live/play.h"

#include <algorithm>

#include "host/portable/pacer.h"
#include "playback/live/control.h"
#include "playback/live/session.h"
#include "playback/messages.h"
#include "playback/offline_song.h"
#include "playback/song_end.h"
#include "player/offline_render.h"

namespace playback {
namespace {

constexpr uint64_t kFramesPerStatus = 7;  // about ten statuses a second at 70 frames
constexpr double kHqAheadSeconds = 0.060;
constexpr uint32_t kHqChunksPerSecond = 200;  // 5 ms each
constexpr double kHqStatusSeconds = 0.1;
constexpr double kHqNapSeconds = 0.002;

}  // namespace

base::Result<double> play_on_card(const LiveOptions& options, LiveFrontEnd& front_end) {
    pc::Machine machine(player_machine_config(true));
    host::Pacer pacer;
    LiveSession session(options);
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        front_end.play(chunk, machine.report().speaker_on);
        session.heard(chunk);
    });
    machine.on_frame([&](const pc::Frame& frame) {
        front_end.wait(pacer.wait_seconds(machine.now(), front_end.host_seconds(),
                                          front_end.queued_seconds()));
        for (const LiveKey key : front_end.keys()) {
            session.press(key);
        }
        if (session.playing() && frame.number % kFramesPerStatus == 0) {
            front_end.show(session.status(machine.now()));
        }
    });
    const pc::RunResult run = machine.run([&] { session.program(machine); });
    if (auto outcome = session.outcome(); !outcome) {
        return outcome.error();
    }
    if (!run.fault.empty()) {
        return base::Error{options.file_name + ": " + run.fault};
    }
    return session.song_seconds(machine.now());
}

base::Result<double> play_hq(const LiveOptions& options, const hq::Settings& settings,
                             LiveFrontEnd& front_end) {
    const double rate = settings.rate_hz;
    double heard_seconds = 0;
    auto ran = run_offline_song(options.module, options.mixing_rate_hz, [&] {
        std::optional<uint64_t> end_frame;
        if (options.repeat) {
            end_frame = find_song_end(*options.repeat).samples *
                        uint64_t(hq::frames_per_sample(settings.rate_hz));
            restart_offline_song();
        }
        hq::Mixer hq(settings);
        std::vector<int16_t> chunk(2 * size_t(settings.rate_hz / kHqChunksPerSecond));
        const double started = front_end.host_seconds();
        uint64_t made = 0;
        double next_status = 0;
        // What the output (or the clock, without one) has yet to play of what was made.
        auto queued = [&] {
            return front_end.queued_seconds().value_or(double(made) / rate -
                                                       (front_end.host_seconds() - started));
        };
        bool quit = false;
        while (!quit) {
            for (const LiveKey key : front_end.keys()) {
                live_carry_out(key, quit);
            }
            heard_seconds = std::max(0.0, double(made) / rate - queued());
            if (heard_seconds >= next_status) {
                front_end.show(live_status(heard_seconds, options.origin));
                next_status = heard_seconds + kHqStatusSeconds;
            }
            if (end_frame && made >= *end_frame) {
                if (queued() <= 0) {
                    break;
                }
            } else if (queued() < kHqAheadSeconds) {
                const uint64_t left = end_frame ? *end_frame - made : UINT64_MAX;
                const size_t n = size_t(std::min<uint64_t>(chunk.size() / 2, left));
                hq.render(std::span(chunk).first(2 * n));
                front_end.play(std::span<const int16_t>(chunk).first(2 * n));
                made += n;
                continue;
            }
            front_end.wait(kHqNapSeconds);
        }
    });
    if (!ran) {
        return base::Error{options.file_name + ": " + ran.error().message};
    }
    return heard_seconds;
}

}  // namespace playback
