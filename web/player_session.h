// The player page: a playlist of files the listener opened or dropped (DSM, or MOD converted by
// import/), each checked as dsmplay checks it, then played live by the playback library's loops
// (playback/live/play.h) with the players' shared model: the song's header, its time and total,
// the channels' meters and mutes, pause, and the pattern rows around the current one.
//
//     PlayerSession player;
//     const size_t entry = player.add(name);
//     if (auto loaded = player.load(entry, bytes); !loaded) show(loaded.error().message);
//     else player.run_live();   // yields to the page at every retrace; keys through press()
//     if (auto next = player.next()) ...   // the playlist's next song, once this one ended
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/portable/sound_tags.h"
#include "hq/hq_mixer.h"
#include "import/mod_convert.h"
#include "playback/live/control.h"
#include "playback/live/keys.h"
#include "playback/live/options.h"
#include "playback/playlist.h"
#include "playback/song_info.h"

namespace web {

class PlayerSession {
  public:
    size_t add(const std::string& name);  // a file at the playlist's end; gives its entry
    // Makes the entry's file the song the next run plays, or says why it cannot play and marks
    // the entry failed; with no song playing, next() is then the entry after it. Either way the
    // song that plays goes on.
    base::Result<void> load(size_t entry, std::span<const uint8_t> bytes);
    // The loaded song (or the last one again) until it ends; then outcome() says how it went.
    // `resume`: the last song goes on from the row and time its last status showed (the page
    // switched mixers), unless another was loaded since.
    void run_live(bool resume = false);
    // The same through the high-quality mixer, in 16-bit stereo at `rate_hz` (the page's).
    void run_live_hq(uint32_t rate_hz, bool resume = false);
    // Where the playlist goes after the song that ended: it played out or the listener asked
    // for the next or the previous song; nothing after a quit or at the list's end.
    std::optional<size_t> next() const { return next_; }
    // The keys as a terminal sends them, taken while a song plays; gives those the page itself
    // acts on (the sample list, the keys), at any time.
    std::vector<playback::LiveKey> press(std::string_view terminal_bytes);
    void mute(int channel);  // mutes or unmutes channel 0 to 15 of the song playing

    // The song loaded last: the one playing, or about to.
    const playback::SongInfo* info() const;
    // The loaded song's whole render, as `dsmplay --render` (with `--hq` when `hq`) writes it.
    base::Result<std::vector<uint8_t>> render_wav(bool hq) const;

    const playback::Playlist& playlist() const { return playlist_; }
    const std::string& outcome() const { return outcome_; }

  private:
    class Page;
    struct Song {
        size_t entry = 0;
        std::string name;
        std::vector<uint8_t> module;
        std::optional<import::SongOrigin> origin;  // a MOD's: the status shows its own places
        std::vector<hq::ChannelPlace> places;      // a MOD's stereo placements, for the hq mix
        host::SoundTags tags;                      // what its download says of itself
        playback::SongInfo info;
    };

    // Takes the loaded song, plays it with `play` and keeps how it ended.
    template <typename Play>
    void run(uint32_t frames_rate_hz, uint16_t mixing_rate_hz, bool resume, Play&& play);

    playback::Playlist playlist_;
    std::optional<Song> loaded_;   // checked, waiting for its run
    std::optional<Song> playing_;  // the one the last run took
    std::optional<size_t> next_;
    bool running_ = false;
    std::deque<playback::LiveKey> keys_;         // pressed while a song plays, not yet taken
    std::optional<playback::LiveStatus> shown_;  // the last status of the last run
    std::string outcome_;
};

}  // namespace web
