// mix_channels over 4 and 16 audible channels, in channel-samples per second, beside a
// straightforward loop that follows the mixing rule word for word (16-bit position with the
// fraction's carry, volume row times sample through the table) to show what the tuned loop gains.
#include <benchmark/benchmark.h>

#include <cstring>

#include "pc/machine.h"
#include "pc/program.h"
#include "player/mixer.h"
#include "player/sequencer.h"

namespace {

constexpr uint16_t kChunk = 315;  // a refill's usual size at 22,050 Hz and 70 Hz

// Channels on a looping 16,000-byte sample of noise at steps from about 0.4 to 1.6.
void set_up_channels(int channels) {
    mix.global_volume = 255;
    mix_build_volume_table();
    seq.channel_count = uint16_t(channels);
    const uint16_t segment = *pc::dos_allocate(0x1000);
    uint8_t* sample = pc::host_ptr({0, segment}, 16000);
    uint32_t noise = 1;
    for (int i = 0; i < 16000; ++i) {
        noise = noise * 1103515245u + 12345u;
        sample[i] = uint8_t(noise >> 24);
    }
    for (int c = 0; c < channels; ++c) {
        Channel& ch = seq.channels[c];
        ch.sample_segment = segment;
        ch.sample_end = ch.loop_end = 16000;
        ch.loop_start = 1000;
        ch.step = uint16_t(c % 2);
        ch.step_frac = uint16_t(24856 + 2000 * c);
        ch.output_volume = uint8_t(40 + c);
    }
}

// The rule as written, one output sample at a time, without the run structure.
void straightforward_mix(uint16_t out, uint16_t count) {
    uint8_t* data = mix_data();
    for (uint16_t c = 0; c < seq.channel_count; ++c) {
        Channel& ch = seq.channels[c];
        const uint8_t* sample = pc::host_ptr({0, ch.sample_segment}, ch.sample_end);
        const int row = ((ch.output_volume * mix.global_volume) >> 8) % 64;
        for (uint16_t i = 0; i < count; ++i) {
            if (ch.position >= ch.sample_end) {
                if (ch.loop_end == 0) {
                    break;
                }
                ch.position = uint16_t(ch.position - ch.sample_end + ch.loop_start);
            }
            const int index = row * 256 + sample[ch.position];
            int16_t entry;
            std::memcpy(&entry, data + kMixVolumeTable + 2 * size_t(index), 2);
            uint8_t* word = data + mix.buffer + out + 2 * size_t(i);
            uint16_t sum;
            std::memcpy(&sum, word, 2);
            sum = uint16_t(sum + entry);
            std::memcpy(word, &sum, 2);
            const uint32_t fraction = uint32_t(ch.position_frac) + ch.step_frac;
            ch.position_frac = uint16_t(fraction);
            ch.position = uint16_t(ch.position + ch.step + (fraction >> 16));
        }
    }
}

template <void (*Mix)(uint16_t, uint16_t)>
void BM_Mix(benchmark::State& state) {
    const int channels = int(state.range(0));
    pc::Machine machine;
    machine.run([&] {
        set_up_channels(channels);
        for (auto _ : state) {
            Mix(0, kChunk);
            benchmark::DoNotOptimize(mix_data()[mix.buffer]);
        }
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kChunk * channels);
    state.SetLabel("channel-samples");
}

void tuned_mix(uint16_t out, uint16_t count) {
    mix_channels(out, count);
}

BENCHMARK(BM_Mix<tuned_mix>)->Name("BM_MixChannels")->Arg(4)->Arg(16);
BENCHMARK(BM_Mix<straightforward_mix>)->Name("BM_StraightforwardMix")->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
