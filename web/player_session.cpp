#include "web/player_session.h"

#include <algorithm>
#include <cstdio>

#include "host/portable/pacer.h"
#include "hq/hq_mixer.h"
#include "import/import.h"
#include "playback/live_control.h"
#include "playback/live_status.h"
#include "playback/offline_song.h"
#include "playback/song_check.h"
#include "web/browser.h"

namespace web {
namespace {

constexpr uint16_t kMixingRateHz = 22050;  // dsmplay's rate
constexpr double kAudioTargetSeconds = 0.030;
constexpr uint64_t kFramesPerStatus = 7;  // about ten a second, as in the terminal
// The high-quality mix is made in 5 ms chunks kept 60 ms ahead of the speaker, as dsmplay does.
constexpr uint32_t kHqChunksPerSecond = 200;
constexpr double kHqAheadSeconds = 0.060;
constexpr double kHqStatusSeconds = 0.1;
constexpr double kHqNapSeconds = 0.005;

// dsmplay's last line after a song.
std::string played(const std::string& name, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, ": played %.1f s", seconds);
    return name + text;
}

}  // namespace

std::string PlayerSession::load(const std::string& name, std::span<const uint8_t> bytes) {
    auto checked = checked_song(bytes, kMixingRateHz);
    if (const auto* fault = std::get_if<std::string>(&checked)) {
        return name + ": " + *fault;
    }
    import::ImportedSong& song = std::get<import::ImportedSong>(checked);
    if (const auto fault = memory_fault(song)) {
        return name + ": " + *fault;
    }
    name_ = name;
    module_ = std::move(song.dsm);
    origin_.reset();
    if (song.from_mod) {
        origin_ = std::move(song.from_mod->origin);
    }
    return "";
}

void PlayerSession::run_live() {
    pc::Machine machine(player_machine_config(true));
    host::Pacer pacer(kAudioTargetSeconds);
    LiveSession session({.file_name = name_,
                         .module = module_,
                         .origin = origin_ ? &*origin_ : nullptr,
                         .mixing_rate_hz = kMixingRateHz});
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        play_audio(chunk.bytes.data(), chunk.bytes.size(), chunk.rate_millihertz,
                   machine.report().speaker_on);
        session.heard(chunk);
    });
    machine.on_frame([&](const pc::Frame& frame) {
        if (session.playing() && frame.number % kFramesPerStatus == 0) {
            LiveStatus status = session.status(machine.now());
            show_status(live_status_line(status), status.levels);
        }
        yield_to_page(pacer.wait_seconds(machine.now(), host_seconds(), queued_audio_seconds()));
        if (stop_asked()) {
            session.press(LiveKey::Quit);
        }
    });
    session_ = &session;
    machine.run([&] { session.program(machine); });
    session_ = nullptr;
    if (const auto failure = session.failure()) {
        outcome_ = *failure;
        return;
    }
    outcome_ = played(name_, session.song_seconds(machine.now()));
}

void PlayerSession::run_live_hq(uint32_t rate_hz) {
    hq_keys_.clear();
    hq_playing_ = true;
    double heard_seconds = 0;
    const bool loaded = run_offline_song(module_, hq::sequencer_rate_hz(rate_hz), [&] {
        hq::Mixer hq({.rate_hz = rate_hz});
        std::vector<int16_t> chunk(2 * size_t(rate_hz / kHqChunksPerSecond));
        uint64_t made = 0;
        double next_status = 0;
        bool quit = false;
        while (!quit) {
            for (; !hq_keys_.empty(); hq_keys_.pop_front()) {
                live_carry_out(hq_keys_.front(), quit);
            }
            quit = quit || stop_asked();
            const double queued = queued_audio_seconds().value_or(0);
            heard_seconds = std::max(0.0, double(made) / rate_hz - queued);
            if (heard_seconds >= next_status) {
                LiveStatus status = live_status(heard_seconds, origin_ ? &*origin_ : nullptr);
                show_status(live_status_line(status), status.levels);
                next_status = heard_seconds + kHqStatusSeconds;
            }
            if (queued < kHqAheadSeconds) {
                hq.render(chunk);
                play_frames(chunk.data(), chunk.size() / 2, rate_hz);
                made += chunk.size() / 2;
            } else {
                yield_to_page(kHqNapSeconds);
            }
        }
    });
    hq_playing_ = false;
    outcome_ = loaded ? played(name_, heard_seconds)
                      : "dsmplay: " + name_ + ": too large for the virtual PC's memory";
}

void PlayerSession::press(std::string_view terminal_bytes) {
    for (LiveKey key : live_keys_from_bytes(terminal_bytes)) {
        if (hq_playing_) {
            hq_keys_.push_back(key);
        } else if (session_ != nullptr) {
            session_->press(key);
        }
    }
}

}  // namespace web
