// The player page: a module from a file the listener opened or dropped (DSM, or MOD converted
// by import/), checked as dsmplay checks it, then played live through the same player on a virtual
// PC (LiveSession), with dsmplay's status and keys, paced by the page's sound.
//
//     PlayerSession player;
//     if (std::string fault = player.load(name, bytes); !fault.empty()) show(fault);
//     else player.run_live();   // yields to the page at every retrace; keys through press()
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/mod_convert.h"
#include "playback/live_session.h"

namespace web {

class PlayerSession {
  public:
    // "" when the module can play, else dsmplay's message for it.
    std::string load(const std::string& name, std::span<const uint8_t> bytes);
    void run_live();  // until the listener quits; then outcome() says how it went
    // The same through the high-quality mixer, in 16-bit stereo at `rate_hz` (the page's).
    void run_live_hq(uint32_t rate_hz);
    void press(std::string_view terminal_bytes);  // the keys as a terminal sends them

    const std::string& outcome() const { return outcome_; }

  private:
    std::string name_;
    std::vector<uint8_t> module_;
    std::optional<import::SongOrigin> origin_;  // a MOD's: the status shows its orders and rows
    LiveSession* session_ = nullptr;    // while a song plays through the card
    bool hq_playing_ = false;           // while a song plays through the high-quality mixer
    std::deque<LiveKey> hq_keys_;
    std::string outcome_;
};

}  // namespace web
