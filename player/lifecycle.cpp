// player_init, player_start and player_stop: the order in which the card, the song, the ring
// and the timer are brought up and taken down.
#include "player/lifecycle.h"

#include "pc/program.h"
#include "pc/program_state.h"
#include "player/mixer.h"
#include "player/sb_driver.h"
#include "player/sequencer.h"
#include "player/timer.h"

constinit thread_local PlayerState player;

namespace {
const bool player_kept = pc::keep_with_program([]() -> PlayerState& { return player; });
}  // namespace

namespace {

constexpr uint32_t kPageSize = 0x10000;

}  // namespace

// A stretch that begins exactly on a page boundary takes the moved layout too.
RingLayout player_ring_layout(uint32_t stretch) {
    const uint16_t to_boundary = uint16_t(kPageSize - stretch % kPageSize);
    if (to_boundary < kMixRingLength) {
        return {kMixBufferLength, 0};
    }
    return {0, kMixRingLength};
}

int16_t player_init() {
    if (!sb_detect()) {
        return -1;
    }
    const RingLayout layout =
        player_ring_layout(pc::FarPtr{kMixStretch, mix_data_segment()}.linear());
    mix.ring = uint16_t(kMixStretch + layout.ring);
    mix.buffer = uint16_t(kMixStretch + layout.buffer);
    sb_set_buffer({mix.ring, mix_data_segment()}, kMixRingLength);
    player.playing = 0;
    return 0;
}

int16_t player_start(uint16_t module_segment, uint16_t mixing_rate_hz) {
    if (player.playing == 1) {
        return -1;
    }
    if (!seq_check_module(module_segment, mixing_rate_hz)) {
        return -1;
    }
    seq_setup_song(mixing_rate_hz);
    mix_reset_ring();
    mix_build_volume_table();
    mix_build_clip_table(mix.amplification);
    mix.play_position = sb_dma_position;
    sb_start(mixing_rate_hz);
    timer_hook();
    player.song_loaded = true;
    player.playing = 1;
    return 0;
}

void player_stop() {
    if (player.playing == 0) {
        return;
    }
    timer_unhook();
    sb_stop();
    player.playing = 0;
}

uint16_t player_playing() {
    return player.playing;
}
