// Channel mixing: each channel's sample is resampled at its step, scaled through the volume
// table and added into the mix buffer, in runs cut at the sample's end; a looping sample wraps
// to its loop start once per run.
#include "pc/program.h"
#include "player/mix_run.h"
#include "player/mixer.h"
#include "player/sequencer.h"

namespace {

uint32_t fixed(uint16_t whole, uint16_t fraction) {
    return uint32_t(whole) << 16 | fraction;
}

// Output samples whose read position lies before the end, at most `count`.
uint32_t run_length(uint32_t distance, uint32_t step, uint32_t count) {
    if (uint64_t(step) * count <= distance) {
        return count;
    }
    return distance / step + (distance % step != 0 ? 1 : 0);
}

// One channel's share of a chunk, with the data area's host pointer at hand.
void mix_channel_in(uint8_t* const data, Channel& channel, uint16_t out, uint16_t count) {
    const uint32_t end = uint32_t(channel.sample_end) << 16;
    const uint32_t step = fixed(channel.step, channel.step_frac);
    uint32_t position = fixed(channel.position, channel.position_frac);
    uint8_t* words = data + mix.buffer + out;
    const uint8_t* sample = pc::host_ptr({0, channel.sample_segment});

    while (count != 0 && position < end) {
        const uint32_t run = run_length(end - position, step, count);
        const uint8_t row = uint8_t(((channel.output_volume * mix.global_volume) >> 8) % 64);
        const uint64_t advanced = position + uint64_t(step) * run;
        if (row != 0) {
            mix_run(data + kMixVolumeTable + size_t(row) * 512, sample, position, step, words, run);
        }
        words += 2 * size_t(run);
        count = uint16_t(count - run);
        position = uint32_t(advanced);

        // A sample ending within one step of 65,536 can carry the position past FFFF.FFFFh and
        // back to the start; that carry has reached the end as surely as any other.
        const bool carried = advanced > 0xFFFF'FFFFu;
        if (!carried && (position >> 16) < channel.sample_end) {
            break;
        }
        if (channel.loop_end == 0) {
            if (carried) {
                position = end;
            }
            break;
        }
        const uint16_t wrapped =
            uint16_t((position >> 16) - channel.sample_end + channel.loop_start);
        position = fixed(wrapped, uint16_t(position));
    }
    channel.position = uint16_t(position >> 16);
    channel.position_frac = uint16_t(position);
}

}  // namespace

void mix_channels(uint16_t out, uint16_t count) {
    uint8_t* const data = mix_data();
    for (uint16_t c = 0; c < seq.channel_count && c < kChannelSlots; ++c) {
        mix_channel_in(data, seq.channels[c], out, count);
    }
}

void mix_channel(Channel& channel, uint16_t out, uint16_t count) {
    mix_channel_in(mix_data(), channel, out, count);
}
