// The length of a render or a trace in output samples.
#include <cmath>

#include "player/offline_render.h"
#include "tools/dsmplay/commands.h"
#include "tools/dsmplay/song_end.h"

uint64_t output_samples(const Options& options) {
    if (options.seconds) {
        return uint64_t(std::llround(*options.seconds * options.rate_hz));
    }
    const uint64_t samples = find_song_end(options.repeat.value_or(1)).samples;
    restart_offline_song();
    return samples;
}
