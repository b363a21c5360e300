/*
 * Plays and renders the songs of a playlist for the player page. A load checks a file's bytes and
 * parks the result in `loaded_`; the next run moves it to `playing_` and hands it to a live loop,
 * with a Page as the loop's clock, sound, keys and display. While that loop waits, the page's
 * event loop can call back into the session, so presses and mutes go into a queue that the loop
 * drains. When a run ends, it leaves a message in `outcome_` and the entry to play after it in
 * `next_`.
 */
#include "web/player_session.h"

#include <algorithm>
#include <cstdio>

#include "host/cli/version.h"
#include "playback/hq_places.h"
#include "playback/live/play.h"
#include "playback/messages.h"
#include "playback/offline_song.h"
#include "playback/song_check.h"
#include "playback/song_render.h"
#include "playback/song_tags.h"
#include "web/browser.h"

namespace web {
namespace {

constexpr int kPasses = 1;      // each song plays once, then the playlist moves on
constexpr int kRowsAround = 8;  // the pattern view's rows above and below the current one

// "12 C-2 01 40 A0F ... .. .. ...": the row's number, then each channel's cell.
std::string row_text(const playback::PatternLine& line) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", line.number);
    std::string text = number;
    for (const playback::PatternCell& cell : line.cells) {
        text += ' ';
        text += playback::cell_text(cell);
    }
    return text;
}

}  // namespace

// The page as the live loops' front end: its clock, its sound worklet, the keys the listener
// pressed, and its display of the song's status.
class PlayerSession::Page final : public playback::LiveFrontEnd {
  public:
    // Keeps references to the session's key queue, last status and song info, so they must outlive
    // the Page; run() makes one for a single run.
    Page(std::deque<playback::LiveKey>& keys, std::optional<playback::LiveStatus>& shown,
         const playback::SongInfo& info, uint32_t frames_rate_hz)
        : keys_(keys), shown_(shown), info_(info), frames_rate_hz_(frames_rate_hz) {}

    double host_seconds() override { return web::host_seconds(); }
    std::optional<double> queued_seconds() override { return queued_audio_seconds(); }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        play_audio(chunk.bytes.data(), chunk.bytes.size(), chunk.rate_millihertz, speaker_on);
    }
    void play(std::span<const int16_t> frames) override {
        // The span counts single samples, left and right interleaved: 2048 of them are 1024
        // frames.
        play_frames(frames.data(), frames.size() / 2, frames_rate_hz_);
    }
    std::vector<playback::LiveKey> keys() override {
        // Copied and then cleared, so a key press reaches the loop once. A stop asked by the page
        // becomes a quit key placed after the listener's own.
        std::vector<playback::LiveKey> keys(keys_.begin(), keys_.end());
        keys_.clear();
        if (stop_asked()) {
            keys.push_back(playback::LiveKey::kQuit);
        }
        return keys;
    }
    void show(const playback::LiveStatus& status) override {
        // Kept in the session beyond this Page's life: a later run with `resume` starts from the
        // last status shown here.
        shown_ = status;
        PageStatus shown{.line = playback::live_status_line(status),
                         .time = playback::time_text(status.seconds, info_.total_seconds),
                         .order = status.order,
                         .orders = status.song_length,
                         .volume = status.volume,
                         .paused = status.paused};
        for (const playback::ChannelMeter& meter : status.channels) {
            shown.levels.push_back(meter.level);
            shown.muted.push_back(meter.muted ? 1 : 0);
        }
        for (const playback::PatternLine& line :
             playback::pattern_lines(info_, status, kRowsAround, kRowsAround)) {
            // Offset 0 is the current row. Its index is the number of rows pushed before it: with
            // 3 rows above it, `current_row` is 3. Without such a row it stays -1.
            if (line.offset == 0) {
                shown.current_row = int(shown.rows.size());
            }
            shown.rows.push_back(row_text(line));
        }
        show_status(shown);
    }
    void pause(bool paused) override { pause_audio(paused); }
    void wait(double seconds) override { yield_to_page(seconds); }

  private:
    std::deque<playback::LiveKey>& keys_;
    std::optional<playback::LiveStatus>& shown_;
    const playback::SongInfo& info_;
    uint32_t frames_rate_hz_;
};

size_t PlayerSession::add(const std::string& name) {
    return playlist_.add(name);
}

base::Result<void> PlayerSession::load(size_t entry, std::span<const uint8_t> bytes) {
    // `at` throws for an entry the playlist does not have.
    const std::string& name = playlist_.entries().at(entry).name;
    // The lambda gives the checks one way out: whichever fails first returns its message, prefixed
    // with the file's name, and `loaded_` keeps what it held.
    auto checked = [&]() -> base::Result<Song> {
        auto song = playback::checked_song(bytes, playback::kDefaultMixingRateHz);
        if (!song) {
            return base::Error{name + ": " + song.error().message};
        }
        if (auto fits = playback::fits_in_memory(*song); !fits) {
            return base::Error{name + ": " + fits.error().message};
        }
        auto info = playback::read_song_info(*song, playback::kDefaultMixingRateHz, kPasses);
        if (!info) {
            return base::Error{name + ": " + info.error().message};
        }
        Song loaded{.entry = entry,
                    .name = name,
                    .module = std::move(song->dsm),
                    .places = playback::hq_places(*song),
                    .tags = playback::song_tags(
                        *song, name, cli::program_and_version(playback::kRenderingProgram)),
                    .info = std::move(*info)};
        if (song->from_mod) {
            loaded.origin = std::move(song->from_mod->origin);
        }
        return loaded;
    }();
    if (!checked) {
        playlist_.fail(entry, checked.error().message);
        // During a run `next_` is left alone, because run() sets it from the song that is playing
        // when that one ends.
        if (!running_) {
            next_ = playlist_.after(entry, playback::LiveEnd::kPlayed);
        }
        return checked.error();
    }
    // Goes to `loaded_`, not `playing_`, as a run in progress still uses the song in `playing_`.
    loaded_ = std::move(*checked);
    return {};
}

const playback::SongInfo* PlayerSession::info() const {
    // A song loaded but not yet run comes before the one last played. The pointer returned leads
    // into the session's own storage, so a later load or run can make it stale.
    const std::optional<Song>& song = loaded_ ? loaded_ : playing_;
    return song ? &song->info : nullptr;
}

template <typename Play>
void PlayerSession::run(uint32_t frames_rate_hz, uint16_t mixing_rate_hz, bool resume,
                        Play&& play) {
    // Emptied first, so a run that finds no song to play leaves no next entry.
    next_.reset();
    std::optional<playback::LiveStart> start;
    // Resuming needs the old status and no newly loaded song, whose rows that status would not
    // describe. It must be read before the reset below.
    if (resume && !loaded_ && shown_) {
        start = playback::live_start(*shown_);
    }
    shown_.reset();
    if (loaded_) {
        playing_ = std::move(loaded_);
        // A moved-from optional still counts as holding a value. Without this reset the next run
        // would take the emptied song instead of playing `playing_` again.
        loaded_.reset();
    }
    if (!playing_) {
        return;
    }
    // Drops keys left over from an earlier run; from here `running_` lets press() and mute() queue
    // new ones.
    keys_.clear();
    running_ = true;
    playlist_.select(playing_->entry);
    Page page(keys_, shown_, playing_->info, frames_rate_hz);
    const auto& entries = playlist_.entries();
    // True when an entry after this one has not failed. For entry 1 of 4, entries 2 and 3 are
    // looked at.
    const bool followed =
        std::any_of(entries.begin() + std::ptrdiff_t(playing_->entry) + 1, entries.end(),
                    [](const playback::PlaylistEntry& entry) { return !entry.failure; });
    const playback::LiveOptions options{.file_name = playing_->name,
                                        .module = playing_->module,
                                        .origin = playing_->origin ? &*playing_->origin : nullptr,
                                        .mixing_rate_hz = mixing_rate_hz,
                                        .repeat = kPasses,
                                        .start = start,
                                        .followed = followed};
    const base::Result<playback::LivePlayed> played = play(options, page);
    running_ = false;
    if (!played) {
        outcome_ = played.error().message;
        playlist_.fail(playing_->entry, outcome_);
        // A song that fails to play is passed over as if it had played to its end, so the playlist
        // still moves on.
        next_ = playlist_.after(playing_->entry, playback::LiveEnd::kPlayed);
        return;
    }
    outcome_ = playback::played_message(playing_->name, played->seconds);
    next_ = playlist_.after(playing_->entry, played->end);
}

void PlayerSession::run_live(bool resume) {
    // The rate of 0 goes to Page, which uses it only for frames of the high-quality mix; the
    // card's chunks carry their own rate.
    run(0, playback::kDefaultMixingRateHz, resume,
        [](const playback::LiveOptions& options, Page& page) {
            return playback::play_on_card(options, page);
        });
}

void PlayerSession::run_live_hq(uint32_t rate_hz, bool resume) {
    const std::optional<Song>& song = loaded_ ? loaded_ : playing_;
    // Copied before run(), which moves `loaded_` into `playing_` and empties it: `song` may refer
    // to `loaded_`, and the lambda is called after that move.
    const std::vector<hq::ChannelPlace> places =
        song ? song->places : std::vector<hq::ChannelPlace>{};
    run(rate_hz, hq::sequencer_rate_hz(rate_hz), resume,
        [&](const playback::LiveOptions& options, Page& page) {
            return playback::play_hq(options, {.rate_hz = rate_hz, .places = places}, page);
        });
}

std::vector<playback::LiveKey> PlayerSession::press(std::string_view terminal_bytes) {
    std::vector<playback::LiveKey> page_keys;
    for (const playback::LiveKey key : playback::live_keys_from_bytes(terminal_bytes)) {
        // These two change the page's own view, so they go back to the caller whether or not a
        // song is running. Other keys are queued for the loop, and dropped when nothing runs.
        if (key == playback::LiveKey::kSamples || key == playback::LiveKey::kHelp) {
            page_keys.push_back(key);
        } else if (running_) {
            keys_.push_back(key);
        }
    }
    return page_keys;
}

void PlayerSession::mute(int channel) {
    if (running_ && channel >= 0 && channel < playback::kMuteChannels) {
        // Queued as a key, so the mute takes effect when the loop next reads its keys, in order
        // with the listener's presses.
        keys_.push_back(playback::mute_key(channel));
    }
}

base::Result<std::vector<uint8_t>> PlayerSession::render_wav(bool hq) const {
    const std::optional<Song>& song = loaded_ ? loaded_ : playing_;
    if (!song) {
        return base::Error{"no song is loaded"};
    }
    const uint32_t rate_hz = hq ? hq::kDefaultRateHz : playback::kDefaultMixingRateHz;
    // Stays empty for the plain render; song_wav gets the high-quality settings only when `hq` is
    // true.
    std::optional<hq::Settings> settings;
    if (hq) {
        settings = hq::Settings{.rate_hz = rate_hz, .places = song->places};
    }
    std::vector<uint8_t> wav;
    const uint16_t mixing_rate_hz = hq ? hq::sequencer_rate_hz(rate_hz) : uint16_t(rate_hz);
    // The callback fills `wav` from within run_offline_song and moves `settings` away, so it is
    // written to be called once. If the run fails, `wav` is dropped and the error is returned with
    // the song's name in front.
    auto ran = playback::run_offline_song(song->module, mixing_rate_hz, [&] {
        wav = playback::song_wav(std::move(settings), rate_hz, kPasses, song->tags);
    });
    if (!ran) {
        return base::Error{song->name + ": " + ran.error().message};
    }
    return wav;
}

}  // namespace web
