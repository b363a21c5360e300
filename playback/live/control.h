// What the live modes share on the machine's side: the listener's keys carried out through the
// player's control operations, and the song's state for the status.
#pragma once
#include <optional>

#include "import/mod_convert.h"
#include "playback/live/keys.h"
#include "playback/live/meters.h"
#include "playback/live/options.h"
#include "playback/live/status.h"

namespace playback {

// How a song's live play ended.
enum class LiveEnd {
    kPlayed,    // its repeats are over
    kQuit,      // the listener quit
    kNextSong,  // the listener asked for the next song, or the previous one
    kPreviousSong,
};

// Seeks, tempo and volume through the control operations, a mute through the channel's state
// (the mixer then adds nothing of it); the keys that end the song set `end`. Pause and the
// front end's own keys (samples, help) do nothing here: the loops and front ends take them.
void live_carry_out(LiveKey key, std::optional<LiveEnd>& end);
// Where the song stands now, `seconds` into it, with the channels' meters; for a MOD (`origin`
// set), in the MOD's orders and rows. Before the first row it stands at the first one.
LiveStatus live_status(double seconds, const import::SongOrigin* origin, ChannelMeters& meters);
// Where a run goes on from the place, time and settings a status shows.
LiveStart live_start(const LiveStatus& status);
// Sets what `start` carries over (tempo, volume, mutes) on the song just set at its place.
void take_up_settings(const LiveStart& start);

}  // namespace playback
