#include "web/player_session.h"

#include <cstdio>

#include "host/portable/pacer.h"
#include "player/module_validation.h"
#include "tools/dsmplay/live_status.h"
#include "web/browser.h"

namespace web {
namespace {

constexpr uint16_t kMixingRateHz = 22050;  // dsmplay's rate
constexpr double kAudioTargetSeconds = 0.030;
constexpr uint64_t kFramesPerStatus = 7;  // about ten a second, as in the terminal

}  // namespace

std::string PlayerSession::load(const std::string& name, std::span<const uint8_t> bytes) {
    if (const auto fault = validate_module(bytes, kMixingRateHz)) {
        return name + ": " + *fault;
    }
    name_ = name;
    module_.assign(bytes.begin(), bytes.end());
    return "";
}

void PlayerSession::run_live() {
    pc::Machine machine;
    host::Pacer pacer(kAudioTargetSeconds);
    LiveSession session({.file_name = name_, .module = module_, .mixing_rate_hz = kMixingRateHz});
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
    char played[64];
    std::snprintf(played, sizeof played, ": played %.1f s", session.song_seconds(machine.now()));
    outcome_ = name_ + played;
}

void PlayerSession::press(std::string_view terminal_bytes) {
    if (session_ == nullptr) {
        return;
    }
    for (LiveKey key : live_keys_from_bytes(terminal_bytes)) {
        session_->press(key);
    }
}

}  // namespace web
