// The control operations work on the song state between timer interrupts; each change is made
// whole with interrupts disabled, so no tick or refill sees half of it.
#include "player/control.h"

#include "pc/program.h"
#include "player/lifecycle.h"
#include "player/mixer.h"
#include "player/sequencer.h"

namespace {

// Speed and tempo meet at 32, the same border at which command Fh in a pattern tells one from the
// other.
constexpr uint8_t kFastestSpeedIgnored = 32;
constexpr uint8_t kSlowestTempoTaken = 32;
constexpr uint16_t kChannelBits = 0x0F;

uint8_t low_byte(uint16_t value) {
    return uint8_t(value);
}

// Runs `change` with interrupts disabled, then enables them; nothing before the first start.
template <typename Change>
void change_song(Change change) {
    if (!player.song_loaded) {
        return;
    }
    pc::cli();
    change();
    pc::sti();
}

}  // namespace

uint32_t player_get_position() {
    // Row 5 of pattern 2 at order entry 3 in a song of 20 entries reads as 14030205h.
    return uint32_t(seq.row) | uint32_t(seq.pattern) << 8 | uint32_t(seq.order) << 16 |
           uint32_t(seq.song_length) << 24;
}

void player_set_position(uint16_t order, uint16_t row) {
    change_song([=] {
        seq.break_row = low_byte(row);
        // The next row tick moves on to the entry after seq.order, so one less is stored; entry 0
        // is stored as FFh and wraps round.
        seq.order = uint8_t(low_byte(order) - 1);
        seq.row = uint8_t(seq.row | kSeqJumpPending);
    });
}

uint16_t player_get_tempo() {
    return uint16_t(seq.speed | seq.tempo << 8);
}

void player_set_tempo(uint16_t speed, uint16_t tempo) {
    change_song([=] {
        // Each value is tested by itself, so a call can change just one: (3, 0) sets the speed and
        // keeps the tempo.
        if (low_byte(speed) < kFastestSpeedIgnored) {
            seq_set_speed(low_byte(speed));
        }
        if (low_byte(tempo) >= kSlowestTempoTaken) {
            seq_set_tempo(low_byte(tempo));
        }
    });
}

uint16_t player_get_volume() {
    return uint16_t(mix.global_volume | mix.amplification << 8);
}

void player_set_volume(uint16_t factor, uint16_t amplification) {
    change_song([=] {
        mix.global_volume = low_byte(factor);
        mix.amplification = low_byte(amplification);
        // The amplification reaches the output through the slope of this table, so both change
        // under the same disabled interrupts. Values below 16 build the same table as 16.
        mix_build_clip_table(mix.amplification);
    });
}

void player_play_note(uint16_t channel, uint16_t note, uint16_t instrument, uint16_t volume,
                      uint16_t effect) {
    change_song([=] {
        const uint8_t number = uint8_t(channel & kChannelBits);
        Channel& record = seq.channels[number];
        record.event_note = low_byte(note);
        record.event_instrument = low_byte(instrument);
        record.event_volume = low_byte(volume);
        record.effect = effect;
        // The effect word must be stored first, since this call picks the command from it.
        // Commands that jump or set speed and tempo act on the whole song here too.
        seq_row_effects(number);
    });
}
