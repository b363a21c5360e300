// The tick: effect ticks advance the effects, row ticks move through the order list and read
// the next packed row of the pattern.
#include "player/sequencer.h"
#include "pc/program.h"
#include "player/module_format.h"

namespace {

uint8_t read_byte(SeqReadPos& pos) {
    return pc::peek8({pos.offset++, pos.segment});
}

// A break row above 63 names no row of the pattern; the next entry then starts at row 0.
uint8_t playable_break_row(uint8_t row) {
    return row < kRowsPerPattern ? row : 0;
}

}  // namespace

// A count of 2 to 127 before the decrement leaves ticks in the row; 0, 1 and 128 to 255 end it.
bool seq_next_tick_is_row_tick() {
    return !(seq.tick_count >= 2 && seq.tick_count <= 127);
}

void seq_tick() {
    const bool row_tick = seq_next_tick_is_row_tick();
    seq.tick_count = uint8_t(seq.tick_count - 1);
    if (!row_tick) {
        for (uint16_t c = 0; c < seq.channel_count; ++c) {
            seq_tick_effects(uint8_t(c));
        }
        return;
    }

    seq.tick_count = seq.speed;
    seq.row = uint8_t(seq.row + 1);
    bool locate = false;
    if (seq.pattern_delay != 0 && --seq.pattern_delay != 0) {
        seq.row = uint8_t(seq.row - 1);
        locate = true;
    }
    if (seq.row >= kRowsPerPattern) {
        do {
            seq.order = uint8_t(seq.order + 1);
            if (seq.order >= seq.song_length) {
                seq.order = 0;
            }
        } while (seq.order_list[seq.order] & 0x80);
        seq.pattern = seq.order_list[seq.order];
        seq.row = playable_break_row(seq.break_row);
        seq.break_row = 0;
        locate = true;
    }
    if (locate) {
        seq.read_pos = seq_seek_row(seq.pattern, seq.row);
    }
    seq.order_played = seq.order;

    for (uint16_t c = 0; c < seq.channel_count; ++c) {
        seq.channels[c].effect = 0;
    }
    while (const auto channel = seq_decode_event(seq.read_pos)) {
        seq_row_effects(*channel);
    }
}

SeqReadPos seq_seek_row(uint8_t pattern, uint8_t row) {
    SeqReadPos pos{seq.pattern_table[pattern & 0x7F], kPatternRows};
    for (uint8_t r = 0; r < row; ++r) {
        while (const uint8_t flag = read_byte(pos)) {
            pos.offset = uint16_t(pos.offset + dsm_event_field_bytes(flag));
        }
    }
    return pos;
}

std::optional<uint8_t> seq_decode_event(SeqReadPos& pos) {
    const uint8_t flag = read_byte(pos);
    if (flag == 0) {
        return std::nullopt;
    }
    Channel& channel = seq.channels[flag & kEventChannel];
    channel.event_note = (flag & kEventNote) ? read_byte(pos) : 0;
    channel.event_instrument = (flag & kEventInstrument) ? read_byte(pos) : 0;
    channel.event_volume = (flag & kEventVolume) ? read_byte(pos) : 0xFF;
    channel.effect = 0;
    if (flag & kEventEffect) {
        const uint8_t command = read_byte(pos);
        channel.effect = uint16_t(read_byte(pos) << 8 | command);
    }
    return uint8_t(flag & kEventChannel);
}

void seq_set_speed(uint8_t speed) {
    seq.speed = speed;
    seq.tick_count = speed;
}

void seq_set_tempo(uint8_t tempo) {
    seq.tempo = tempo;
    seq.samples_per_tick = uint16_t(dsm_samples_per_tick(seq.mixing_rate_hz, tempo));
}
