// The live loops. Card play hands the machine's sinks to the front end and paces the virtual
// clock by its sound at every frame; hq play makes 5 ms chunks while less than 60 ms are
// queued, and naps otherwise.
#include "playback/live/play.h"

#include <algorithm>
#include <cmath>

#include "host/portable/pacer.h"
#include "playback/live/control.h"
#include "playback/live/session.h"
#include "playback/offline_song.h"
#include "playback/song_end.h"
#include "player/offline_render.h"

namespace playback {
namespace {

constexpr uint64_t kFramesPerStatus = 7;  // about ten statuses a second at 70 frames
constexpr double kHqAheadSeconds = 0.060;
constexpr uint32_t kHqChunksPerSecond = 200;  // 5 ms each
constexpr double kStatusSeconds = 0.1;
constexpr double kHqNapSeconds = 0.002;

bool ends_song(LiveKey key) {
    return key == LiveKey::kQuit || key == LiveKey::kNextSong || key == LiveKey::kPreviousSong;
}

// The keys since the last look: pause toggles `paused` (and a key that ends the song ends the
// pause too), the others go to `carry_out`.
template <typename CarryOut>
void take_keys(LiveFrontEnd& front_end, bool& paused, CarryOut&& carry_out) {
    for (const LiveKey key : front_end.keys()) {
        if (key == LiveKey::kPause) {
            paused = !paused;
            continue;
        }
        paused = paused && !ends_song(key);
        carry_out(key);
    }
}

// The last `fade_frames` frames before `end_frame` of a song that another follows fall to
// silence, so that the next song's first sound does not come after a level cut off in the
// middle, which clicks. `frames` are the interleaved frames from `first_frame` on.
void fade_into_next_song(std::span<int16_t> frames, uint64_t first_frame, uint64_t end_frame,
                         uint64_t fade_frames) {
    for (size_t i = 0; i < frames.size() / 2; ++i) {
        const uint64_t left = end_frame - (first_frame + i);
        if (left < fade_frames) {
            const double gain = double(left) / double(fade_frames);
            for (int16_t& value : frames.subspan(2 * i, 2)) {
                value = int16_t(std::lround(value * gain));
            }
        }
    }
}

}  // namespace

base::Result<LivePlayed> play_on_card(const LiveOptions& options, LiveFrontEnd& front_end) {
    pc::Machine machine(player_machine_config(true));
    host::Pacer pacer;
    LiveSession session(options);
    bool paused = options.start && options.start->paused;
    bool shown = false;
    // A mute is a flag on the channel, safe to set at any point of the machine's run: it is
    // set at once, paused or not. The other keys wait for the program's next look.
    const auto press = [&](LiveKey key) {
        if (muted_channel(key)) {
            std::optional<LiveEnd> none;
            live_carry_out(key, none);
        } else {
            session.press(key);
        }
    };
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        const bool sounding = session.sounding();
        const pc::AudioChunk song = session.heard(chunk);
        if (song.bytes.empty()) {
            return;
        }
        if (!sounding) {
            pacer = host::Pacer();  // paced from the song's first sound on
        }
        front_end.play(song, machine.report().speaker_on);
    });
    // Until the song's own sound comes, the machine runs at once: the card's test sounds and
    // its silent ring, which the front end never gets, would leave the sound of the song
    // before with nothing to follow it. While paused the machine stands still inside its
    // frame, so the song's time and sound stop with it; the keys and the status go on.
    machine.on_frame([&](const pc::Frame& frame) {
        front_end.wait(session.sounding()
                           ? pacer.wait_seconds(machine.now(), front_end.host_seconds(),
                                                front_end.queued_seconds())
                           : 0);
        take_keys(front_end, paused, press);
        if (!session.playing()) {
            return;
        }
        if (paused) {
            front_end.pause(true);
            while (paused) {
                LiveStatus status = session.status(machine.now());
                status.paused = true;
                front_end.show(status);
                front_end.wait(kStatusSeconds);
                take_keys(front_end, paused, press);
            }
            front_end.pause(false);
            pacer = host::Pacer();
        }
        if (!shown || frame.number % kFramesPerStatus == 0) {
            front_end.show(session.status(machine.now()));
            shown = true;  // the first as soon as the song stands at its start
        }
    });
    const pc::RunResult run = machine.run([&] { session.program(machine); });
    const auto outcome = session.outcome();
    if (!outcome) {
        return outcome.error();
    }
    if (!run.fault.empty()) {
        return base::Error{options.file_name + ": " + run.fault};
    }
    return LivePlayed{session.song_seconds(machine.now()), *outcome};
}

base::Result<LivePlayed> play_hq(const LiveOptions& options, const hq::Settings& settings,
                                 LiveFrontEnd& front_end) {
    const double rate = settings.rate_hz;
    LivePlayed played;
    auto ran = run_offline_song(options.module, options.mixing_rate_hz, [&] {
        std::optional<uint64_t> end_frame;
        if (options.repeat) {
            const uint64_t samples = options.start
                                         ? song_end_from(options.start->order, options.start->row,
                                                         *options.repeat, restart_offline_song)
                                         : find_song_end(*options.repeat).samples;
            end_frame = samples * uint64_t(hq::frames_per_sample(settings.rate_hz));
            restart_offline_song();
        }
        if (options.start) {
            start_song_at(options.start->order, options.start->row);
            take_up_settings(*options.start);
        }
        const double start_seconds = options.start ? options.start->seconds : 0;
        hq::Mixer hq(settings);
        ChannelMeters meters;
        std::vector<int16_t> chunk(2 * size_t(settings.rate_hz / kHqChunksPerSecond));
        double started = front_end.host_seconds();  // moved on by the pauses
        uint64_t made = 0;
        double next_status = 0;
        // What the output (or the clock, without one) has yet to play of what was made.
        auto queued = [&] {
            return front_end.queued_seconds().value_or(double(made) / rate -
                                                       (front_end.host_seconds() - started));
        };
        std::optional<LiveEnd> end;
        bool paused = options.start && options.start->paused;
        const auto carry_out = [&](LiveKey key) { live_carry_out(key, end); };
        while (!end) {
            take_keys(front_end, paused, carry_out);
            if (paused) {
                front_end.pause(true);
                const double paused_at = front_end.host_seconds();
                while (paused && !end) {
                    LiveStatus status =
                        live_status(start_seconds + played.seconds, options.origin, meters);
                    status.paused = true;
                    front_end.show(status);
                    front_end.wait(kStatusSeconds);
                    take_keys(front_end, paused, carry_out);
                }
                started += front_end.host_seconds() - paused_at;
                front_end.pause(false);
                continue;
            }
            played.seconds = std::max(0.0, double(made) / rate - queued());
            if (played.seconds >= next_status) {
                front_end.show(live_status(start_seconds + played.seconds, options.origin, meters));
                next_status = played.seconds + kStatusSeconds;
            }
            if (end_frame && made >= *end_frame) {
                if (options.followed || queued() <= 0) {
                    end = LiveEnd::kPlayed;
                    break;
                }
            } else if (queued() < kHqAheadSeconds) {
                const uint64_t left = end_frame ? *end_frame - made : UINT64_MAX;
                const size_t n = size_t(std::min<uint64_t>(chunk.size() / 2, left));
                hq.render(std::span(chunk).first(2 * n));
                if (options.followed && end_frame) {
                    fade_into_next_song(std::span(chunk).first(2 * n), made, *end_frame,
                                        uint64_t(rate) / kHqChunksPerSecond);
                }
                front_end.play(std::span<const int16_t>(chunk).first(2 * n));
                made += n;
                continue;
            }
            front_end.wait(kHqNapSeconds);
        }
        played.end = *end;
        played.seconds += start_seconds;
    });
    if (!ran) {
        return base::Error{options.file_name + ": " + ran.error().message};
    }
    return played;
}

}  // namespace playback
