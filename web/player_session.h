// The player page: a module from a file the listener opened or dropped (DSM, or MOD converted
// by import/), checked as dsmplay checks it, then played live by the playback library's loops
// (playback/live/play.h) with dsmplay's status and keys, paced by the page's sound.
//
//     PlayerSession player;
//     if (auto loaded = player.load(name, bytes); !loaded) show(loaded.error().message);
//     else player.run_live();   // yields to the page at every retrace; keys through press()
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "hq/hq_mixer.h"
#include "import/mod_convert.h"
#include "playback/live/keys.h"
#include "playback/live/options.h"

namespace web {

class PlayerSession {
  public:
    // Whether the module can play, or the message that says why not (with the file's name).
    base::Result<void> load(const std::string& name, std::span<const uint8_t> bytes);
    void run_live();  // until the listener quits; then outcome() says how it went
    // The same through the high-quality mixer, in 16-bit stereo at `rate_hz` (the page's).
    void run_live_hq(uint32_t rate_hz);
    void press(std::string_view terminal_bytes);  // the keys as a terminal sends them

    const std::string& outcome() const { return outcome_; }

  private:
    class Page;

    playback::LiveOptions live_options() const;

    std::string name_;
    std::vector<uint8_t> module_;
    std::optional<import::SongOrigin> origin_;  // a MOD's: the status shows its orders and rows
    std::vector<hq::ChannelPlace> places_;      // a MOD's stereo placements, for the hq mix
    bool playing_ = false;
    std::deque<playback::LiveKey> keys_;  // pressed while a song plays, not yet taken
    std::string outcome_;
};

}  // namespace web
