// The conversion of MOD songs to DSM modules, as dsmplay and the web page run it for every MOD
// they open: reading, the song walk with each channel followed, joined samples and the writer.
// The goal is under 5 ms for a 4-channel song.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "import/import.h"
#include "tests/import/mod_builder.h"

namespace {

// A busy song: 31 samples, 64 patterns of four full channels, 100 order entries that play the
// patterns more than once. Every cell has a note or a sample number and an effect from the mix
// songs use: arpeggios, slides, vibrato, tremolo, volume slides and sets, offsets, retriggers,
// note delays, speed changes, a pattern loop now and then.
std::vector<uint8_t> busy_song(int channels, const char* tag) {
    test_mod::ModBuilder b;
    b.tag = tag;
    b.channels = channels;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int s = 0; s < 31; ++s) {
        test_mod::Sample sample{.data = test_mod::ramp(4096 + 512 * size_t(s % 8)),
                                .volume = uint8_t(32 + s)};
        if (s % 2 == 0) {
            sample.loop_start_words = uint16_t(s % 4 == 0 ? 0 : 512);
            sample.loop_length_words = 1024;
        }
        b.samples.push_back(sample);
    }
    constexpr uint8_t kEffects[][2] = {{0x0, 0x37}, {0x1, 0x02}, {0x2, 0x03}, {0x3, 0x08},
                                       {0x4, 0x46}, {0x5, 0x02}, {0x6, 0x20}, {0x7, 0x44},
                                       {0x9, 0x04}, {0xA, 0x0F}, {0xC, 0x30}, {0xE, 0x93},
                                       {0xE, 0xD2}, {0xE, 0x11}, {0xF, 0x05}, {0x0, 0x00}};
    constexpr uint16_t kPeriods[] = {856, 762, 678, 570, 508, 428, 381, 339, 285, 254, 214, 170};
    for (int p = 0; p < 64; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < channels; ++c) {
                const auto& effect = kEffects[next(16)];
                import::mod::Cell cell{
                    .sample = uint8_t(1 + next(31)), .command = effect[0], .param = effect[1]};
                if (next(4) != 0) {
                    cell.period = kPeriods[next(12)];
                }
                b.cell(p, row, c, cell);
            }
        }
        if (p % 8 == 0) {
            b.cell(p, 16, 0, {.command = 0xE, .param = 0x60});
            b.cell(p, 23, 0, {.command = 0xE, .param = 0x62});
        }
    }
    b.orders.clear();
    for (int i = 0; i < 100; ++i) {
        b.orders.push_back(uint8_t((i * 5) % 64));
    }
    return b.build();
}

void BM_ConvertMod(benchmark::State& state, int channels, const char* tag) {
    const std::vector<uint8_t> bytes = busy_song(channels, tag);
    for (auto _ : state) {
        auto song = import::import_song(bytes);
        if (!song) {
            state.SkipWithError(song.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(song->dsm.data());
    }
}
BENCHMARK_CAPTURE(BM_ConvertMod, FourChannels, 4, "M.K.")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMod, EightChannels, 8, "8CHN")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
