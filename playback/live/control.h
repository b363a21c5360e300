// What the live modes share on the machine's side: the listener's keys carried out through the
// player's control operations, and the song's state for the status line.
#pragma once
#include "import/mod_convert.h"
#include "playback/live/keys.h"
#include "playback/live/status.h"

namespace playback {

// Seeks, tempo and volume through the control operations; Quit sets `quit`.
void live_carry_out(LiveKey key, bool& quit);
// Where the song stands now, `seconds` into it; for a MOD (`origin` set), in the MOD's orders
// and rows.
LiveStatus live_status(double seconds, const import::SongOrigin* origin);

}  // namespace playback
