// What the live modes share on the machine's side: the listener's keys carried out through the
// player's control operations, and the song's state for the status line.
#pragma once
#include "tools/dsmplay/live_keys.h"
#include "tools/dsmplay/live_status.h"

// Seeks, tempo and volume through the control operations; Quit sets `quit`.
void live_carry_out(LiveKey key, bool& quit);
// Where the song stands now, `seconds` into it.
LiveStatus live_status(double seconds);
