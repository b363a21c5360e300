#include "web/player_session.h"

#include "hq/hq_mixer.h"
#include "playback/hq_places.h"
#include "playback/live/play.h"
#include "playback/messages.h"
#include "playback/song_check.h"
#include "web/browser.h"

namespace web {

// The page as the live loops' front end: its clock, its sound worklet, the keys the listener
// pressed, and its status display.
class PlayerSession::Page final : public playback::LiveFrontEnd {
  public:
    Page(std::deque<playback::LiveKey>& keys, uint32_t frames_rate_hz)
        : keys_(keys), frames_rate_hz_(frames_rate_hz) {}

    double host_seconds() override { return web::host_seconds(); }
    std::optional<double> queued_seconds() override { return queued_audio_seconds(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        play_audio(chunk.bytes.data(), chunk.bytes.size(), chunk.rate_millihertz, speaker_on);
    }
    void play(std::span<const int16_t> frames) override {
        play_frames(frames.data(), frames.size() / 2, frames_rate_hz_);
    }
    std::vector<playback::LiveKey> keys() override {
        std::vector<playback::LiveKey> keys(keys_.begin(), keys_.end());
        keys_.clear();
        if (stop_asked()) {
            keys.push_back(playback::LiveKey::kQuit);
        }
        return keys;
    }
    void show(const playback::LiveStatus& status) override {
        std::vector<uint8_t> levels;  // the page's bars go from 0 to 64
        for (const playback::ChannelMeter& meter : status.channels) {
            levels.push_back(meter.muted ? 0 : uint8_t(meter.level * 64));
        }
        show_status(playback::live_status_line(status), levels);
    }
    void wait(double seconds) override { yield_to_page(seconds); }

  private:
    std::deque<playback::LiveKey>& keys_;
    uint32_t frames_rate_hz_;
};

base::Result<void> PlayerSession::load(const std::string& name, std::span<const uint8_t> bytes) {
    auto song = playback::checked_song(bytes, playback::kDefaultMixingRateHz);
    if (!song) {
        return base::Error{name + ": " + song.error().message};
    }
    if (auto fits = playback::fits_in_memory(*song); !fits) {
        return base::Error{name + ": " + fits.error().message};
    }
    name_ = name;
    places_ = playback::hq_places(*song);
    module_ = std::move(song->dsm);
    origin_.reset();
    if (song->from_mod) {
        origin_ = std::move(song->from_mod->origin);
    }
    return {};
}

playback::LiveOptions PlayerSession::live_options() const {
    return {.file_name = name_,
            .module = module_,
            .origin = origin_ ? &*origin_ : nullptr,
            .mixing_rate_hz = playback::kDefaultMixingRateHz};
}

void PlayerSession::run_live() {
    keys_.clear();
    playing_ = true;
    Page page(keys_, 0);
    const auto played = playback::play_on_card(live_options(), page);
    playing_ = false;
    outcome_ = played ? playback::played_message(name_, played->seconds) : played.error().message;
}

void PlayerSession::run_live_hq(uint32_t rate_hz) {
    keys_.clear();
    playing_ = true;
    Page page(keys_, rate_hz);
    playback::LiveOptions options = live_options();
    options.mixing_rate_hz = hq::sequencer_rate_hz(rate_hz);
    const auto played = playback::play_hq(options, {.rate_hz = rate_hz, .places = places_}, page);
    playing_ = false;
    outcome_ = played ? playback::played_message(name_, played->seconds) : played.error().message;
}

void PlayerSession::press(std::string_view terminal_bytes) {
    if (!playing_) {
        return;
    }
    for (const playback::LiveKey key : playback::live_keys_from_bytes(terminal_bytes)) {
        keys_.push_back(key);
    }
}

}  // namespace web
