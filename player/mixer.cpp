// Channel mixing: each channel's sample is resampled at its step, scaled through the volume
// table and added into the mix buffer, in runs cut at the sample's end; a looping sample wraps
// to its loop start once per run. On a processor with SSE4.1, runs at steps up to 2.0 are
// added eight samples at a time; other channels that neither end nor wrap within a chunk are
// mixed two at a time.
#include "player/mixer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>

#include "pc/program.h"
#include "player/data_words.h"
#include "player/sequencer.h"

namespace {

uint32_t fixed(uint16_t whole, uint16_t fraction) {
    return uint32_t(whole) << 16 | fraction;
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

#if defined(__x86_64__)
// Eight output samples at a time, for steps up to 2.0: the eight bytes then lie within 16 bytes
// of the first one read, so one 16-byte load holds them and a byte shuffle picks them out. The
// volume table's entries, floor(s x row / 4), are formed as the table defines them, by a 16-bit
// product (at most 128 x 63 in size) and an arithmetic shift by 2. The 16 bytes must lie before
// the sample's end, so the last few samples before it are left to the plain loop. Returns the
// samples added, a multiple of eight.
constexpr uint32_t kLargestVectorStep = 0x20000;

bool vector_run_possible(uint32_t step) {
    static const bool supported = __builtin_cpu_supports("sse4.1") != 0;
    return supported && step <= kLargestVectorStep;
}

[[gnu::target("sse4.1")]] uint32_t add_eight_at_a_time(uint8_t row, const uint8_t* sample,
                                                       uint16_t sample_end, uint32_t position,
                                                       uint32_t step, uint8_t* words,
                                                       uint32_t run) {
    const __m128i low_lanes = _mm_setr_epi32(0, int(step), int(2 * step), int(3 * step));
    const __m128i high_lanes = _mm_add_epi32(low_lanes, _mm_set1_epi32(int(4 * step)));
    const __m128i volume = _mm_set1_epi16(row);
    uint32_t done = 0;
    for (; done + 8 <= run; done += 8, position += 8 * step) {
        const uint32_t first = position >> 16;
        if (first + 16 > sample_end) {
            break;
        }
        // Lane j reads (fraction + j x step) >> 16 bytes past the first.
        const __m128i fraction = _mm_set1_epi32(int(position & 0xFFFF));
        const __m128i low = _mm_srli_epi32(_mm_add_epi32(fraction, low_lanes), 16);
        const __m128i high = _mm_srli_epi32(_mm_add_epi32(fraction, high_lanes), 16);
        const __m128i picks = _mm_packus_epi16(_mm_packus_epi32(low, high), _mm_setzero_si128());
        const __m128i bytes = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample + first)), picks);
        const __m128i entries =
            _mm_srai_epi16(_mm_mullo_epi16(_mm_cvtepi8_epi16(bytes), volume), 2);
        auto* sums = reinterpret_cast<__m128i*>(words + 2 * size_t(done));
        _mm_storeu_si128(sums, _mm_add_epi16(_mm_loadu_si128(sums), entries));
    }
    return done;
}

uint32_t mix_run_vector(uint8_t row, const uint8_t* sample, uint16_t sample_end, uint32_t position,
                        uint32_t step, uint8_t* words, uint32_t run) {
    if (!vector_run_possible(step)) {
        return 0;
    }
    return add_eight_at_a_time(row, sample, sample_end, position, step, words, run);
}
#else
bool vector_run_possible(uint32_t) {
    return false;
}

uint32_t mix_run_vector(uint8_t, const uint8_t*, uint16_t, uint32_t, uint32_t, uint8_t*, uint32_t) {
    return 0;
}
#endif

// Adds `run` output samples of one channel at volume row `row` into consecutive words, reading
// only bytes before `sample_end`. The position is 16.16 and is not returned (the caller advances
// it by step x run).
void mix_run(const uint8_t* data, uint8_t row, const uint8_t* sample, uint16_t sample_end,
             uint32_t position, uint32_t step, uint8_t* words, uint32_t run) {
    size_t i = mix_run_vector(row, sample, sample_end, position, step, words, run);
    position += uint32_t(i) * step;
    const uint8_t* const entries = row_entries(data, row);
    for (; i + 4 <= run; i += 4) {
        add_sample(entries, sample, position, words + 2 * i);
        add_sample(entries, sample, position + step, words + 2 * i + 2);
        add_sample(entries, sample, position + 2 * step, words + 2 * i + 4);
        add_sample(entries, sample, position + 3 * step, words + 2 * i + 6);
        position += 4 * step;
    }
    for (; i < run; ++i) {
        add_sample(entries, sample, position, words + 2 * i);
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

// One channel's share of a chunk into `words`, with the data area's host pointer and the
// channel's sample data at hand.
void mix_channel_in(const uint8_t* const data, uint8_t global_volume, Channel& channel,
                    const uint8_t* sample, uint8_t* words, uint16_t count) {
    const uint32_t end = uint32_t(channel.sample_end) << 16;
    const uint32_t step = fixed(channel.step, channel.step_frac);
    uint32_t position = fixed(channel.position, channel.position_frac);

    while (count != 0 && position < end) {
        const uint32_t run = run_length(end - position, step, count);
        const uint8_t row = mix_volume_row(channel, global_volume);
        const uint64_t advanced = position + uint64_t(step) * run;
        if (row != 0) {
            mix_run(data, row, sample, channel.sample_end, position, step, words, run);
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
bool stays_inside(const Channel& channel, uint8_t global_volume, uint16_t count) {
    const uint64_t end = uint64_t(channel.sample_end) << 16;
    const uint64_t last = fixed(channel.position, channel.position_frac) +
                          uint64_t(fixed(channel.step, channel.step_frac)) * count;
    return last < end && mix_volume_row(channel, global_volume) != 0 &&
           !vector_run_possible(fixed(channel.step, channel.step_frac));
}

// Two such channels are added in one pass over the words, so each word is read and written once
// for both; the sums never wrap, so the words come out as from two passes.
void mix_pair(const uint8_t* const data, uint8_t global_volume, MixVoice a, MixVoice b,
              uint8_t* words, uint16_t count) {
    const uint8_t* const row_a = row_entries(data, mix_volume_row(*a.channel, global_volume));
    const uint8_t* const row_b = row_entries(data, mix_volume_row(*b.channel, global_volume));
    const uint8_t* const sample_a = a.sample;
    const uint8_t* const sample_b = b.sample;
    Channel& channel_a = *a.channel;
    Channel& channel_b = *b.channel;
    const uint32_t step_a = fixed(channel_a.step, channel_a.step_frac);
    const uint32_t step_b = fixed(channel_b.step, channel_b.step_frac);
    uint32_t position_a = fixed(channel_a.position, channel_a.position_frac);
    uint32_t position_b = fixed(channel_b.position, channel_b.position_frac);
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
    channel_a.position = uint16_t(position_a >> 16);
    channel_a.position_frac = uint16_t(position_a);
    channel_b.position = uint16_t(position_b >> 16);
    channel_b.position_frac = uint16_t(position_b);
}

const uint8_t* sample_data(const Channel& channel) {
    return pc::host_ptr({0, channel.sample_segment}, channel.sample_end);
}

}  // namespace

void mix_voices(const uint8_t* data, uint8_t global_volume, std::span<const MixVoice> voices,
                uint8_t* words, uint16_t count) {
    const MixVoice* waiting = nullptr;  // a channel that stays inside, waiting for a partner
    for (const MixVoice& voice : voices) {
        if (!stays_inside(*voice.channel, global_volume, count)) {
            mix_channel_in(data, global_volume, *voice.channel, voice.sample, words, count);
        } else if (waiting == nullptr) {
            waiting = &voice;
        } else {
            mix_pair(data, global_volume, *waiting, voice, words, count);
            waiting = nullptr;
        }
    }
    if (waiting != nullptr) {
        mix_channel_in(data, global_volume, *waiting->channel, waiting->sample, words, count);
    }
}

void mix_channels(uint16_t out, uint16_t count) {
    uint8_t* const data = mix_data();
    std::array<MixVoice, kChannelSlots> voices{};
    const size_t n = std::min<size_t>(seq.channel_count, kChannelSlots);
    for (size_t c = 0; c < n; ++c) {
        voices[c] = {&seq.channels[c], sample_data(seq.channels[c])};
    }
    mix_voices(data, mix.global_volume, std::span(voices).first(n), data + mix.buffer + out, count);
}

void mix_channel(Channel& channel, uint16_t out, uint16_t count) {
    uint8_t* const data = mix_data();
    mix_channel_in(data, mix.global_volume, channel, sample_data(channel), data + mix.buffer + out,
                   count);
}
