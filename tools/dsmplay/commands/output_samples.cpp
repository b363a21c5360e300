// The length of a render or a trace in output samples (frames of the high-quality mix).
#include <cmath>

#include "playback/song_render.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {

uint64_t output_samples(const dsmplay::Options& options) {
    if (options.seconds) {
        return uint64_t(std::llround(*options.seconds * options.rate_hz));
    }
    return playback::song_frames(options.repeat.value_or(1), options.hq, options.rate_hz);
}

}  // namespace dsmplay
