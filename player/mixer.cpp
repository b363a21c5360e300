// Channel mixing: each channel's sample is resampled at its step, scaled through the volume
// table and added into the mix buffer, in runs cut at the sample's end; a looping sample wraps
// to its loop start once per run. Channels that neither end nor wrap within a chunk are mixed
// two at a time.
#include "player/mixer.h"
#include "pc/program.h"
#include "player/data_words.h"
#include "player/sequencer.h"

namespace {

uint32_t fixed(uint16_t whole, uint16_t fraction) {
    return uint32_t(whole) << 16 | fraction;
}

// The channel's row of the volume table: ((output volume x global factor) div 256) mod 64.
uint8_t volume_row(const Channel& channel) {
    return uint8_t(((channel.output_volume * mix.global_volume) >> 8) % 64);
}

const uint8_t* row_entries(const uint8_t* data, uint8_t row) {
    return data + kMixVolumeTable + size_t(row) * 512;
}

// The inner loop: one sample-byte load, one table load and one add per output sample. Four
// samples per pass, with the rest done one by one, let the compiler keep the positions of a
// pass apart and cut the loop control to a quarter.
void add_sample(const uint8_t* row, const uint8_t* sample, uint32_t position, uint8_t* word) {
    store_word(word,
               uint16_t(load_word(word) + load_word(row + 2 * size_t(sample[position >> 16]))));
}

// Adds `run` output samples of one channel into consecutive words. `row` points at the
// channel's row of the volume table; the position is 16.16 and is not returned (the caller
// advances it by step x run).
void mix_run(const uint8_t* row, const uint8_t* sample, uint32_t position, uint32_t step,
             uint8_t* words, uint32_t run) {
    size_t i = 0;
    for (; i + 4 <= run; i += 4) {
        add_sample(row, sample, position, words + 2 * i);
        add_sample(row, sample, position + step, words + 2 * i + 2);
        add_sample(row, sample, position + 2 * step, words + 2 * i + 4);
        add_sample(row, sample, position + 3 * step, words + 2 * i + 6);
        position += 4 * step;
    }
    for (; i < run; ++i) {
        add_sample(row, sample, position, words + 2 * i);
        position += step;
    }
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
    const uint8_t* sample = pc::host_ptr({0, channel.sample_segment}, channel.sample_end);

    while (count != 0 && position < end) {
        const uint32_t run = run_length(end - position, step, count);
        const uint8_t row = volume_row(channel);
        const uint64_t advanced = position + uint64_t(step) * run;
        if (row != 0) {
            mix_run(row_entries(data, row), sample, position, step, words, run);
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

// A channel that stays audible and inside its sample for the whole chunk needs no run
// structure: it adds `count` samples from where it stands.
bool stays_inside(const Channel& channel, uint16_t count) {
    const uint64_t end = uint64_t(channel.sample_end) << 16;
    const uint64_t last = fixed(channel.position, channel.position_frac) +
                          uint64_t(fixed(channel.step, channel.step_frac)) * count;
    return last < end && volume_row(channel) != 0;
}

// Two such channels are added in one pass over the words, so each word is read and written once
// for both; the sums never wrap, so the words come out as from two passes.
void mix_pair(uint8_t* const data, Channel& a, Channel& b, uint8_t* words, uint16_t count) {
    const uint8_t* const row_a = row_entries(data, volume_row(a));
    const uint8_t* const row_b = row_entries(data, volume_row(b));
    const uint8_t* const sample_a = pc::host_ptr({0, a.sample_segment}, a.sample_end);
    const uint8_t* const sample_b = pc::host_ptr({0, b.sample_segment}, b.sample_end);
    const uint32_t step_a = fixed(a.step, a.step_frac);
    const uint32_t step_b = fixed(b.step, b.step_frac);
    uint32_t position_a = fixed(a.position, a.position_frac);
    uint32_t position_b = fixed(b.position, b.position_frac);
    auto add_both = [&](size_t i, uint32_t at_a, uint32_t at_b) {
        const uint16_t entry_a = load_word(row_a + 2 * size_t(sample_a[at_a >> 16]));
        const uint16_t entry_b = load_word(row_b + 2 * size_t(sample_b[at_b >> 16]));
        store_word(words + 2 * i, uint16_t(load_word(words + 2 * i) + entry_a + entry_b));
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        add_both(i, position_a, position_b);
        add_both(i + 1, position_a + step_a, position_b + step_b);
        add_both(i + 2, position_a + 2 * step_a, position_b + 2 * step_b);
        add_both(i + 3, position_a + 3 * step_a, position_b + 3 * step_b);
        position_a += 4 * step_a;
        position_b += 4 * step_b;
    }
    for (; i < count; ++i) {
        add_both(i, position_a, position_b);
        position_a += step_a;
        position_b += step_b;
    }
    a.position = uint16_t(position_a >> 16);
    a.position_frac = uint16_t(position_a);
    b.position = uint16_t(position_b >> 16);
    b.position_frac = uint16_t(position_b);
}

}  // namespace

void mix_channels(uint16_t out, uint16_t count) {
    uint8_t* const data = mix_data();
    Channel* waiting = nullptr;  // a channel that stays inside, waiting for a partner
    for (uint16_t c = 0; c < seq.channel_count && c < kChannelSlots; ++c) {
        Channel& channel = seq.channels[c];
        if (!stays_inside(channel, count)) {
            mix_channel_in(data, channel, out, count);
        } else if (waiting == nullptr) {
            waiting = &channel;
        } else {
            mix_pair(data, *waiting, channel, data + mix.buffer + out, count);
            waiting = nullptr;
        }
    }
    if (waiting != nullptr) {
        mix_channel_in(data, *waiting, out, count);
    }
}

void mix_channel(Channel& channel, uint16_t out, uint16_t count) {
    mix_channel_in(mix_data(), channel, out, count);
}
