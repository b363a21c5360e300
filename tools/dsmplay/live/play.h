// Live playback of a module in the terminal, with a status line and keys: through the card on
// the virtual PC, or through the high-quality mixer. dsmplay calls it for `dsmplay FILE` after
// the module has passed its checks.
#pragma once
#include <string>

#include "base/result.h"
#include "import/import.h"
#include "tools/dsmplay/options.h"

namespace dsmplay {

// Plays `song` as the options say (through the card, or the high-quality mix with --hq; its
// --repeat passes or until quit) until the listener quits or SIGINT or SIGTERM comes, and then
// says how much was played; fails when playback could not start or the machine crashed.
base::Result<void> play_live(const Options& options, const std::string& file_name,
                             const import::ImportedSong& song);

}  // namespace dsmplay
