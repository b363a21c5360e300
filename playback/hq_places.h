// A MOD's own stereo placements (its 8xx and E8x, which the DSM module cannot hold) as the
// high-quality mixer takes them, so that --hq and the page's hq mix place each channel where
// the song puts it. A DSM song has none.
//
//     hq::Settings settings{.rate_hz = 48000};
//     settings.places = playback::hq_places(song);
#pragma once
#include <vector>

#include "hq/hq_mixer.h"
#include "import/import.h"

namespace playback {

std::vector<hq::ChannelPlace> hq_places(const import::ImportedSong& song);

}  // namespace playback
