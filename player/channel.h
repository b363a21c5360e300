// One channel's playing state: which sample it plays, where and how fast, how loud, the event
// of the current row and the effect memories. The sequencer writes it on every tick; the mixer
// reads the sample, step and volume and advances the position.
#pragma once
#include <array>
#include <cstdint>

struct Channel {
    uint16_t sample_segment = 0;  // paragraph address of the sample's data
    uint16_t sample_end = 0;      // loop end if the sample loops, else its length; 0 plays nothing
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;  // 0: no loop
    uint16_t base_rate = 0;
    uint16_t position_frac = 0;  // the play position as 16.16: fraction word, then integer word
    uint16_t position = 0;
    uint16_t step_frac = 0;  // the advance per output sample as 16.16
    uint16_t step = 0;
    int16_t period = 0;
    int16_t output_period = 0;  // the heard period, after arpeggio or vibrato
    uint8_t volume = 0;
    uint8_t output_volume = 0;  // the mixed volume, after tremolo
    uint8_t instrument = 0;
    uint8_t note = 0;
    uint16_t effect = 0;  // command in the low byte, parameter in the high byte
    uint8_t event_instrument = 0;
    uint8_t event_note = 0;
    uint8_t event_volume = 0;  // bit 7 set: none
    uint8_t porta_speed = 0;
    int16_t porta_target = 0;
    uint8_t vibrato_position = 0;
    uint8_t vibrato_param = 0;
    uint8_t tremolo_position = 0;
    uint8_t tremolo_param = 0;
    std::array<int16_t, 3> arpeggio_periods{};
    uint16_t arpeggio_index = 0;  // 0, 2 or 4: twice the entry that plays next
    bool muted = false;           // the listener's mute: mixed silent; the sequencer never sets it
};

inline constexpr int kChannelSlots = 16;
