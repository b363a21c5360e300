// The sequencer: song set-up from a DSM module in memory, and the tick that reads pattern rows,
// triggers notes and runs the effects. The module is addressed by its paragraph address and
// never written.
//
//     if (seq_check_module(segment, 22050)) seq_setup_song(22050);
//     seq_tick();   // once per seq.samples_per_tick output samples; the refill does this
//
// All song state is the one instance `seq`, kept with the program's run (pc/program_state.h).
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "player/channel.h"
#include "player/module_format.h"

// Where the next row starts: the pattern's paragraph address and a byte offset into it.
struct SeqReadPos {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

// Set in `row` by a position jump or a pattern break: the next row tick moves to the next order
// entry (at `break_row`) instead of reading the row.
inline constexpr uint8_t kSeqJumpPending = 0x40;

struct SeqState {
    uint16_t module_segment = 0;
    std::array<uint8_t, kDsmOrderListLength> order_list{};
    std::array<uint16_t, kDsmMostSamples>
        sample_table{};  // paragraph addresses of the sample headers
    std::array<uint16_t, kDsmMostPatterns> pattern_table{};  // paragraph addresses of the patterns
    uint8_t sample_count = 0;                                // instruments above it are ignored

    uint16_t mixing_rate_hz = 0;  // Hz
    uint8_t speed = 0;            // ticks per row
    uint8_t tempo = 0;            // ticks come at tempo / 2.5 per second
    uint16_t channel_count = 0;
    uint8_t song_length = 0;
    uint16_t samples_per_tick = 0;
    uint32_t period_constant = 0;  // 3,579,364 / mixing rate as 16.16

    uint8_t order = 0;
    uint8_t order_played = 0;  // the entry whose row the last row tick read; a jump changes `order`
    uint8_t pattern = 0;
    uint8_t row = 0;  // bit kSeqJumpPending: a jump is pending
    uint8_t break_row = 0;
    uint8_t tick_count = 0;  // ticks left in the row, counted down
    uint8_t pattern_delay = 0;
    SeqReadPos read_pos;

    std::array<Channel, kChannelSlots> channels{};
};

extern constinit thread_local SeqState seq;

// Module and song set-up. The check takes the DOS block at `module_segment` and succeeds, storing
// the segment, when the module in it keeps to the limits of module_playable at the rate.
bool seq_check_module(uint16_t module_segment, uint16_t mixing_rate_hz);
void seq_setup_song(uint16_t mixing_rate_hz);

// The tick and what it is made of.
void seq_tick();
bool seq_next_tick_is_row_tick();
SeqReadPos seq_seek_row(uint8_t pattern, uint8_t row);
std::optional<uint8_t> seq_decode_event(SeqReadPos& pos);  // nullopt: end of the row
void seq_trigger(uint8_t channel);
int16_t seq_note_period(uint16_t note, uint16_t base_rate);
void seq_update_step(Channel& channel);
void seq_set_speed(uint8_t speed);
void seq_set_tempo(uint8_t tempo);

// Effects: the row-tick processing of one event, and one effect tick of a channel.
void seq_row_effects(uint8_t channel);
void seq_tick_effects(uint8_t channel);
void seq_volume_slide(Channel& channel, uint8_t xy);
