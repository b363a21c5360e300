// The tracker commands: what each does on the row tick of its event and on the effect ticks of
// that row.
#include <algorithm>
#include <array>

#include "player/sequencer.h"

namespace {

// Half a sine wave, 255 x sin(pi i / 32); the phase's bit 7 gives the sign.
constexpr std::array<uint8_t, 32> kSeqSineTable{
    0,   25,  50,  74,  98,  120, 142, 162, 180, 197, 212, 225, 236, 244, 250, 254,
    255, 254, 250, 244, 236, 225, 212, 197, 180, 162, 142, 120, 98,  74,  50,  25};

// An effect word of 0 would be an arpeggio with parameter 0; the row and tick functions both take
// it as no effect.
enum Command : uint8_t {
    kArpeggio = 0x0,
    kPortaUp = 0x1,
    kPortaDown = 0x2,
    kTonePorta = 0x3,
    kVibrato = 0x4,
    kTonePortaVolumeSlide = 0x5,
    kVibratoVolumeSlide = 0x6,
    kTremolo = 0x7,
    kSampleOffset = 0x9,
    kVolumeSlide = 0xA,
    kPositionJump = 0xB,
    kSetVolume = 0xC,
    kPatternBreak = 0xD,
    kExtended = 0xE,
    kSpeedTempo = 0xF,
};

// The high nibble of command Eh's parameter; the low nibble is its value y, so the parameter C3h
// cuts the note at tick 3.
enum Extended : uint8_t {
    kFinePortaUp = 0x1,
    kFinePortaDown = 0x2,
    kRepeatEvent = 0x6,
    kRetrigger = 0x9,
    kFineVolumeUp = 0xA,
    kFineVolumeDown = 0xB,
    kNoteCut = 0xC,
    kNoteDelay = 0xD,
    kPatternDelay = 0xE,
};

uint8_t command_of(uint16_t effect) {
    return uint8_t(effect & 0xFF);
}
uint8_t param_of(uint16_t effect) {
    return uint8_t(effect >> 8);
}
uint8_t high(uint8_t xy) {
    return uint8_t(xy >> 4);
}
uint8_t low(uint8_t xy) {
    return uint8_t(xy & 0x0F);
}

// Puts a remembered parameter back into the effect word, where the effect ticks of the row will
// read it.
void set_param(Channel& channel, uint8_t param) {
    channel.effect = uint16_t(param << 8 | command_of(channel.effect));
}

// Both volumes are set, so an offset that a tremolo left in output_volume is dropped.
void set_volume(Channel& channel, uint8_t volume) {
    channel.volume = channel.output_volume = volume;
}

// A negative delta raises the pitch, as the upward slides pass it. The heard period is set as
// well, which drops any arpeggio or vibrato offset, and the step is updated after that because it
// depends on the period.
void slide_period(Channel& channel, int delta) {
    channel.period = int16_t(channel.period + delta);
    channel.output_period = channel.period;
    seq_update_step(channel);
}

// A zero nibble of a vibrato or tremolo parameter keeps that nibble of the memory.
uint8_t merge_nibbles(uint8_t param, uint8_t memory) {
    // Parameter 05h with 83h in memory gives 85h: the depth is new and the speed is kept.
    const uint8_t x = high(param) != 0 ? high(param) : high(memory);
    const uint8_t y = low(param) != 0 ? low(param) : low(memory);
    return uint8_t(x << 4 | y);
}

void tone_portamento(Channel& channel, uint8_t speed) {
    if (channel.period == channel.porta_target) {
        return;
    }
    // The sum is made in int and limited to the target, so the slide never overshoots: from 430
    // towards 428 at speed 8 it stops at 428.
    int period = channel.period;
    if (period > channel.porta_target) {
        period = std::max(period - speed, int(channel.porta_target));
    } else {
        period = std::min(period + speed, int(channel.porta_target));
    }
    channel.period = channel.output_period = int16_t(period);
    seq_update_step(channel);
}

// The signed offset of a wave at `phase` after it moves by 4x, scaled by y / divisor.
int wave_offset(uint8_t& phase, uint8_t xy, int divisor) {
    // The phase moves before the table is read and wraps at 256, one full wave. From phase 0, xy =
    // 48h gives phase 16, entry 4, which is 98, and with divisor 128 an offset of 98 * 8 / 128 =
    // 6.
    phase = uint8_t(phase + 4 * high(xy));
    const int a = kSeqSineTable[(phase >> 2) % 32] * low(xy) / divisor;
    return (phase & 0x80) ? -a : a;
}

void vibrato(Channel& channel, uint8_t xy) {
    // Only the heard period swings; channel.period stays as the centre, so the offsets of
    // successive ticks do not add up.
    channel.output_period =
        int16_t(channel.period + wave_offset(channel.vibrato_position, xy, 128));
    seq_update_step(channel);
}

void tremolo(Channel& channel, uint8_t xy) {
    // The divisor of 64 makes the swing twice as deep as a vibrato's for the same y. The result
    // starts from channel.volume each time and is held within 0 to 64.
    const int volume = channel.volume + wave_offset(channel.tremolo_position, xy, 64);
    channel.output_volume = uint8_t(std::clamp(volume, 0, 64));
}

void arpeggio_tick(Channel& channel) {
    // The row tick has filled the three periods and set the index to 0, so the first effect tick
    // plays the base note, the next two the notes x and y above it, and then the cycle starts
    // again.
    channel.output_period = channel.arpeggio_periods[channel.arpeggio_index / 2];
    channel.arpeggio_index = channel.arpeggio_index >= 4 ? 0 : uint16_t(channel.arpeggio_index + 2);
    seq_update_step(channel);
}

void extended_row(uint8_t channel_number, Channel& channel, uint8_t x, uint8_t y) {
    switch (x) {
        case kFinePortaUp:
            slide_period(channel, -y);
            break;
        case kFinePortaDown:
            slide_period(channel, y);
            break;
        case kRetrigger:  // E91 to E9F do nothing on any tick
        case kNoteDelay:
            // For a note delay seq_row_effects has held the trigger back, so a delay of 0 gets it
            // here. For a retrigger it is a second trigger on the same tick.
            if (y == 0) {
                seq_trigger(channel_number);
            }
            break;
        case kFineVolumeUp:
            set_volume(channel, uint8_t(std::min(channel.volume + y, 64)));
            break;
        case kFineVolumeDown:
            set_volume(channel, uint8_t(std::max(channel.volume - y, 0)));
            break;
        case kNoteCut:
            if (y == 0) {
                set_volume(channel, 0);
            }
            break;
        case kPatternDelay:
            // The first delay set stands, and another channel cannot replace it while it is
            // nonzero. Storing y + 1 leaves 0 free to mean that none is set.
            if (seq.pattern_delay == 0) {
                seq.pattern_delay = uint8_t(y + 1);
            }
            break;
        default:
            break;
    }
}

void extended_tick(uint8_t channel_number, Channel& channel, uint8_t x, uint8_t y, uint8_t tick) {
    // These act on one tick of the row at most. If no effect tick reaches y, a delayed event is
    // not triggered at all.
    if (tick != y) {
        return;
    }
    switch (x) {
        case kRepeatEvent:
        case kNoteDelay:
            seq_trigger(channel_number);
            break;
        case kNoteCut:
            set_volume(channel, 0);
            break;
        default:
            break;
    }
}

}  // namespace

void seq_volume_slide(Channel& channel, uint8_t xy) {
    // Down is applied before up, and each is limited in turn: volume 2 with xy = 35h drops to 0
    // and then rises to 3. In the other order it would end at 0.
    int volume = std::max(channel.volume - low(xy), 0);
    volume = std::min(volume + high(xy), 64);
    set_volume(channel, uint8_t(volume));
}

void seq_row_effects(uint8_t channel_number) {
    Channel& channel = seq.channels[channel_number & 0x0F];
    const uint8_t command = command_of(channel.effect);
    const uint8_t xx = param_of(channel.effect);
    const uint8_t x = high(xx);
    const uint8_t y = low(xx);
    // Every event but a delayed one is triggered before its command runs, so that a volume or
    // sample offset set below is written last and stands.
    if (!(command == kExtended && x == kNoteDelay)) {
        seq_trigger(channel_number);
    }
    if (channel.effect == 0) {
        return;
    }

    switch (command) {
        case kArpeggio:
            // The periods are worked out once here from channel.note, and the effect ticks only
            // pick among them. Parameter 37h gives the note itself, 3 above and 7 above.
            channel.arpeggio_periods = {
                seq_note_period(channel.note, channel.base_rate),
                seq_note_period(uint16_t(channel.note + x), channel.base_rate),
                seq_note_period(uint16_t(channel.note + y), channel.base_rate)};
            channel.arpeggio_index = 0;
            break;
        case kTonePorta:
            if (xx == 0) {
                set_param(channel, channel.porta_speed);
            }
            // Command 5 slides at this remembered speed, because its own parameter is taken up by
            // the volume slide. After a zero parameter this stores back the value just read.
            channel.porta_speed = param_of(channel.effect);
            break;
        case kVibrato:
            // The merged value is kept in two places: the memory serves later rows and command 6,
            // the effect word serves this row's ticks.
            channel.vibrato_param = merge_nibbles(xx, channel.vibrato_param);
            set_param(channel, channel.vibrato_param);
            break;
        case kTremolo:
            channel.tremolo_param = merge_nibbles(xx, channel.tremolo_param);
            set_param(channel, channel.tremolo_param);
            break;
        case kSampleOffset:
            // The parameter counts blocks of 256 samples: 12h starts at 1200h. Only the integer
            // word of the position is replaced.
            channel.position = uint16_t(xx * 256);
            break;
        case kPositionJump:
            seq.order = uint8_t(xx - 1);  // 0 becomes FFh: the next row tick moves to entry 0
            seq.row |= kSeqJumpPending;
            break;
        case kSetVolume:
            set_volume(channel, std::min<uint8_t>(xx, 64));
            break;
        case kPatternBreak:
            // The parameter is read as two decimal digits: 12h means row 12, not 18.
            seq.break_row = uint8_t(10 * x + y);
            seq.row |= kSeqJumpPending;
            break;
        case kExtended:
            extended_row(channel_number, channel, x, y);
            break;
        case kSpeedTempo:
            if (xx >= 32) {
                seq_set_tempo(xx);
            } else if (xx != 0) {
                seq_set_speed(xx);
            }
            break;
        default:
            break;  // 1, 2, 5, 6, 8, 0Ah and commands above 0Fh act on effect ticks or not at all
    }
}

void seq_tick_effects(uint8_t channel_number) {
    Channel& channel = seq.channels[channel_number & 0x0F];
    if (channel.effect == 0) {
        return;
    }
    // For commands 3, 4 and 7 the row tick has already filled this in from the memory, so zero
    // nibbles need no handling here.
    const uint8_t xx = param_of(channel.effect);
    switch (command_of(channel.effect)) {
        case kArpeggio:
            arpeggio_tick(channel);
            break;
        case kPortaUp:
            slide_period(channel, -xx);
            break;
        case kPortaDown:
            slide_period(channel, xx);
            break;
        case kTonePorta:
            tone_portamento(channel, xx);
            break;
        case kVibrato:
            vibrato(channel, xx);
            break;
        case kTonePortaVolumeSlide:
            seq_volume_slide(channel, xx);
            // Here xx holds the volume slide, so the speed has to come from the memory.
            tone_portamento(channel, channel.porta_speed);
            break;
        case kVibratoVolumeSlide:
            seq_volume_slide(channel, xx);
            vibrato(channel, channel.vibrato_param);
            break;
        case kTremolo:
            tremolo(channel, xx);
            break;
        case kVolumeSlide:
            seq_volume_slide(channel, xx);
            break;
        case kExtended:
            extended_tick(channel_number, channel, high(xx), low(xx),
                          uint8_t(seq.speed - seq.tick_count));
            break;
        default:
            break;
    }
}
