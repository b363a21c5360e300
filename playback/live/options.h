// What live playback of a song is asked to do, by dsmplay's terminal or the web player page.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "import/mod_convert.h"

namespace playback {

// The rate songs are mixed at unless the listener asks for another: the intro's own, in dsmplay
// and on the player page.
inline constexpr uint16_t kDefaultMixingRateHz = 22050;

// Where a run takes a song up: at the start of a row of the module, as a seek lands, its time
// going on from `seconds`. A restart (the page's switch of mixers) goes on so from where the
// song was.
struct LiveStart {
    uint8_t order = 0;  // the module's order entry and row
    uint8_t row = 0;
    double seconds = 0;
    // What was playing there and what the listener had set, so that the other mixer changes
    // nothing else: the speed and tempo (none: the song's first), the global volume (none:
    // the song's own), the muted channels (bit c for channel c) and a pause.
    std::optional<std::pair<uint8_t, uint8_t>> speed_and_tempo = std::nullopt;
    std::optional<uint8_t> volume = std::nullopt;
    uint16_t muted = 0;
    bool paused = false;
};

struct LiveOptions {
    std::string file_name;            // for messages and the status line
    std::span<const uint8_t> module;  // the file's module (or a MOD's conversion), validated
    const import::SongOrigin* origin = nullptr;  // a MOD's: the status shows its orders and rows
    uint16_t mixing_rate_hz = kDefaultMixingRateHz;
    std::optional<int> repeat;  // play the song this many times, then stop; none: until quit
    // None: from the song's start. With a repeat count the passes end where they would have
    // ended from the song's start (song_end_from).
    std::optional<LiveStart> start = std::nullopt;
    // Another song follows on the same output: hq play ends once the song's last frame is
    // handed over, not heard, so that the next one's sound follows it without a gap.
    bool followed = false;
};

}  // namespace playback
