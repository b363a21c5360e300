// The length of a render or a trace in output samples (frames of the high-quality mix).
#include <cmath>

#include "hq/hq_mixer.h"
#include "playback/song_end.h"
#include "player/offline_render.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {

uint64_t output_samples(const dsmplay::Options& options) {
    if (options.seconds) {
        return uint64_t(std::llround(*options.seconds * options.rate_hz));
    }
    const uint64_t samples = playback::find_song_end(options.repeat.value_or(1)).samples *
                             uint64_t(options.hq ? hq::frames_per_sample(options.rate_hz) : 1);
    restart_offline_song();
    return samples;
}

}  // namespace dsmplay
