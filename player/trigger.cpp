// Applying a channel's event: a new instrument loads its sample, a new note restarts it at the
// note's period, a volume sets the volume.
#include <algorithm>

#include "pc/program.h"
#include "player/module_format.h"
#include "player/sequencer.h"

namespace {

void load_instrument(Channel& channel, uint8_t instrument) {
    const uint16_t header = seq.sample_table[instrument - 1];
    auto word = [header](uint16_t field) { return pc::peek16({field, header}); };
    channel.instrument = instrument;
    channel.sample_segment = uint16_t(seq.module_segment + word(kSampleDataOffset));
    channel.loop_start = word(kSampleLoopStart);
    channel.loop_end = word(kSampleLoopEnd);
    channel.sample_end = channel.loop_end != 0 ? channel.loop_end : word(kSampleLength);
    channel.base_rate = word(kSampleBaseRate);
    channel.volume = channel.output_volume = pc::peek8({kSampleVolume, header});
}

}  // namespace

void seq_trigger(uint8_t channel_number) {
    Channel& channel = seq.channels[channel_number & 0x0F];
    // An instrument above the module's sample count names no sample and is ignored.
    if (channel.event_instrument != 0 && channel.event_instrument <= seq.sample_count) {
        load_instrument(channel, channel.event_instrument);
    }
    if (channel.event_note != 0) {
        channel.note = channel.event_note;
        const int16_t period = seq_note_period(channel.note, channel.base_rate);
        channel.porta_target = period;
        const uint8_t command = uint8_t(channel.effect & 0xFF);
        if (command != 3 && command != 5) {
            channel.period = channel.output_period = period;
            seq_update_step(channel);
            channel.position = 0;
            channel.position_frac = 0;
            channel.vibrato_position = 0;
            channel.tremolo_position = 0;
        }
    }
    // Volumes 65 to 127 lie outside the format; they are taken as 64, as the set-volume
    // effect takes them.
    if (channel.event_volume < 0x80) {
        channel.volume = channel.output_volume = std::min<uint8_t>(channel.event_volume, 64);
    }
}
