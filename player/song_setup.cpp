// The module's signature test and the song set-up that lays the header, order list and tables
// out for playing.
#include <algorithm>

#include "pc/program.h"
#include "pc/program_state.h"
#include "player/mixer.h"
#include "player/module_format.h"
#include "player/module_validation.h"
#include "player/sequencer.h"

constinit thread_local SeqState seq;

namespace {
const bool seq_kept = pc::keep_with_program([]() -> SeqState& { return seq; });
}  // namespace

// DOS knows the block's size; the module must keep to the format's limits within it.
bool seq_check_module(uint16_t module_segment, uint16_t mixing_rate_hz) {
    const uint32_t block_bytes = uint32_t(pc::dos_block_paragraphs(module_segment)) * 16;
    const uint8_t* block = pc::host_ptr({0, module_segment}, block_bytes);
    if (!module_playable({block, block_bytes}, mixing_rate_hz)) {
        return false;
    }
    seq.module_segment = module_segment;
    return true;
}

void seq_setup_song(uint16_t mixing_rate_hz) {
    const uint16_t segment = seq.module_segment;
    auto byte = [segment](uint16_t offset) { return pc::peek8({offset, segment}); };

    seq.mixing_rate_hz = mixing_rate_hz;
    seq.speed = byte(kDsmSpeed);
    seq.channel_count = byte(kDsmChannelCount);
    seq.song_length = byte(kDsmSongLength);
    mix.global_volume = uint8_t(4 * byte(kDsmGlobalVolume) - 1);  // 64 gives 255, 0 gives 255
    mix.amplification = byte(kDsmAmplification);
    seq_set_tempo(byte(kDsmTempo));

    constexpr uint32_t kPeriodClock = 3'579'364;
    seq.period_constant = (kPeriodClock / mixing_rate_hz) << 16 |
                          ((kPeriodClock % mixing_rate_hz) << 16) / mixing_rate_hz;

    seq.order = 0xFF;
    seq.pattern = 0;
    seq.row = kSeqJumpPending;  // the first row tick moves to order entry 0
    seq.break_row = 0;
    seq.tick_count = 0;
    seq.pattern_delay = 0;

    for (size_t i = 0; i < seq.order_list.size(); ++i) {
        seq.order_list[i] = byte(uint16_t(kDsmOrderList + i));
    }

    // The tables are bounded by their room, so a header that overstates a count cannot write
    // past them.
    const uint8_t sample_count = byte(kDsmSampleCount);
    const uint8_t pattern_count = byte(kDsmPatternCount);
    seq.sample_count = uint8_t(std::min<size_t>(sample_count, seq.sample_table.size()));
    for (uint16_t i = 0; i < seq.sample_count; ++i) {
        seq.sample_table[i] =
            uint16_t(segment + pc::peek16({uint16_t(kDsmTables + 2 * i), segment}));
    }
    const size_t patterns = std::min<size_t>(pattern_count, seq.pattern_table.size());
    for (uint16_t p = 0; p < patterns; ++p) {
        const uint16_t at = uint16_t(kDsmTables + 2 * (sample_count + p));
        seq.pattern_table[p] = uint16_t(segment + pc::peek16({at, segment}));
    }

    seq.channels = {};
}
