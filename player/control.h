// The player's control operations: query and steer a song while it plays.
//
//     uint32_t at = player_get_position();      // row, pattern, order, song length
//     player_set_position(uint8_t(at >> 16) + 1, 0);  // the next order entry, at the next row
//     player_set_tempo(3, 150);                 // speed 3, tempo 150
//     player_play_note(1, 25, 1, 255, 0);       // note 25 of sample 1 on channel 1, now
//
// Arguments are 16-bit; only their low byte counts, except the channel (its low four bits) and
// the effect (command in the low byte, parameter in the high byte). The setters change the song
// with interrupts disabled and enable them again when done. Until a song has been started the
// setters do nothing, since the tables they work on are not filled.
#pragma once
#include <cstdint>

// Bits 0-7 the row (bit 40h while a jump is pending), 8-15 the pattern, 16-23 the order entry,
// 24-31 the song length.
uint32_t player_get_position();
// The next row tick goes to order entry `order`, row `row`.
void player_set_position(uint16_t order, uint16_t row);
// Low byte the speed, high byte the tempo.
uint16_t player_get_tempo();
// A speed below 32 and a tempo of 32 or more are taken; the others are ignored.
void player_set_tempo(uint16_t speed, uint16_t tempo);
// Low byte the global volume factor (255 is full), high byte the amplification.
uint16_t player_get_volume();
void player_set_volume(uint16_t factor, uint16_t amplification);
// Plays one event on a channel at once, as if it stood in the pattern on a row tick.
void player_play_note(uint16_t channel, uint16_t note, uint16_t instrument, uint16_t volume,
                      uint16_t effect);
