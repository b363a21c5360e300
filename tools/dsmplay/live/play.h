// Live playback of a module through the player on the virtual PC, with a status line and keys.
// dsmplay calls it for `dsmplay FILE` after the module has passed validation.
#pragma once
#include "hq/hq_mixer.h"
#include "playback/live_options.h"

// The process's exit status: 0 after a normal end or quit, 1 when playback could not start,
// 130 or 143 when SIGINT or SIGTERM ended it.
int dsmplay_live(const LiveOptions& options);

// The same through the high-quality mixer (`dsmplay --hq`); `options.mixing_rate_hz` is the
// rate the player follows the mix at (hq::sequencer_rate_hz).
int dsmplay_live_hq(const LiveOptions& options, const hq::Settings& settings);
