// Offline rendering through the refill's own mixing and conversion.
#include "player/offline_render.h"

#include <algorithm>
#include <cstring>

#include "player/lifecycle.h"
#include "player/mixer.h"
#include "player/sequencer.h"

bool offline_song_start(uint16_t module_segment, uint16_t mixing_rate_hz) {
    if (!seq_check_module(module_segment, mixing_rate_hz)) {
        return false;
    }
    seq.mixing_rate_hz = mixing_rate_hz;
    restart_offline_song();
    player.song_loaded = true;  // the control operations steer it as they steer a started song
    return true;
}

void restart_offline_song() {
    seq_setup_song(seq.mixing_rate_hz);
    mix_build_volume_table();
    mix_build_clip_table(mix.amplification);
    mix_reset_ring();
}

void mix_render(std::span<uint8_t> out) {
    while (!out.empty()) {
        const uint16_t n = uint16_t(std::min<size_t>(out.size(), kMixMaxChunk));
        mix_produce(n);
        mix_convert(0, 0, n);
        std::memcpy(out.data(), mix_data() + mix.ring, n);
        out = out.subspan(n);
    }
}
