// Live playback of a module in the terminal, with a status line and keys: through the card on
// the virtual PC, or with `hq` through the high-quality mixer. dsmplay calls it for
// `dsmplay FILE` after the module has passed its checks.
#pragma once
#include <optional>

#include "base/result.h"
#include "hq/hq_mixer.h"
#include "playback/live_options.h"

namespace dsmplay {

// Plays until the song's repeats are over, the listener quits, or SIGINT or SIGTERM comes, and
// then says how much was played; fails when playback could not start or the machine crashed.
// With `hq`, `options.mixing_rate_hz` is the rate the player follows the mix at
// (hq::sequencer_rate_hz).
base::Result<void> play_live(const playback::LiveOptions& options,
                             const std::optional<hq::Settings>& hq);

}  // namespace dsmplay
