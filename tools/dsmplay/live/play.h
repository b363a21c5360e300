// Live playback of a playlist in the terminal: `dsmplay A.mod B.dsm DIR...`, each song through
// the card on the virtual PC or through the high-quality mixer, one after the other on one
// sound device. On a terminal the player's screen fills it (screen.h); otherwise one line a
// song as it starts, and with -q nothing.
#pragma once
#include "tools/dsmplay/options.h"

namespace dsmplay {

// Plays the songs the options' inputs stand for (tools/dsmplay/input_list.h), in order or
// shuffled, each for its --repeat passes (one pass when several play, else until quit), until
// the list ends, the listener quits, or SIGINT or SIGTERM comes. A song that cannot be played
// is reported and skipped. Gives the exit status: 1 when any song failed, else 0.
int play_live(const Options& options);

}  // namespace dsmplay
