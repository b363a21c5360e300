// The authentic render on several threads is mix_render's, byte for byte, over every way the
// mixer takes a channel (eight samples at a time, two channels at a time, alone, silent, ending,
// looping, a loop shorter than one step), tempo and speed changes inside the chunks, any number
// of threads and any cut of the output into chunks, and leaves the song where mix_render does.
#include <gtest/gtest.h>

#include <vector>

#include "playback/offline_song.h"
#include "playback/parallel_mix.h"
#include "player/offline_render.h"
#include "tests/player/module_builder.h"

namespace {

using test_module::fx;
using test_module::ModuleBuilder;
using test_module::ramp;

// Sixteen channels over two patterns: low and high notes (steps under and over 2.0), a
// one-shot sample that ends inside chunks, a long loop, a loop of one byte, volume slides to
// silence, and tempo and speed changes.
std::vector<uint8_t> busy_song() {
    ModuleBuilder b;
    b.channels = 16;
    b.speed = 3;
    b.orders = {0, 1, 0};
    const uint8_t one_shot = b.add_sample({.data = ramp(700)});
    const uint8_t looping = b.add_sample({.data = ramp(3000), .loop_start = 200, .loop_end = 3000});
    const uint8_t tiny_loop = b.add_sample({.data = ramp(400), .loop_start = 398, .loop_end = 399});
    for (uint8_t p = 0; p < 2; ++p) {
        for (uint8_t row = 0; row < 64; row += 3) {
            for (uint8_t c = 0; c < 16; ++c) {
                if ((row + c + p) % 4 != 0) {
                    continue;
                }
                const uint8_t sample = c % 3 == 0 ? one_shot : c % 3 == 1 ? looping : tiny_loop;
                const auto note = uint8_t(1 + (row * 5 + c * 7 + p * 11) % 72);
                b.event(p, row, c,
                        {.note = note, .instrument = sample, .volume = uint8_t(20 + c * 2)});
            }
        }
        b.event(p, 9, 1, {.effect = fx(0xA, 0x0F)});  // a slide down to silence
        b.event(p, 20, 2, {.effect = fx(0xF, uint8_t(p == 0 ? 0x05 : 0x02))});  // speed
        b.event(p, 40, 3, {.effect = fx(0xF, uint8_t(p == 0 ? 0xB0 : 0x40))});  // tempo
    }
    return b.build();
}

// Four channels of the same looping sample, steps of 1.0 or less: every chunk goes through the
// eight-at-a-time path where the processor has it.
std::vector<uint8_t> quiet_song() {
    ModuleBuilder b;
    b.speed = 2;
    const uint8_t looping =
        b.add_sample({.data = ramp(5000), .loop_start = 1000, .loop_end = 5000});
    for (uint8_t c = 0; c < 4; ++c) {
        b.event(0, uint8_t(c * 5), c, {.note = uint8_t(10 + c), .instrument = looping});
    }
    return b.build();
}

struct Cut {
    const char* name;
    std::vector<size_t> chunks;  // repeated until the render is made
};

TEST(ParallelMix, EqualsTheRenderOnOneThreadEveryWay) {
    constexpr size_t kSamples = 300'000;
    const Cut cuts[] = {{"whole", {kSamples}},
                        {"chunks around the refill's", {1021, 1022, 1023, 1}},
                        {"uneven", {77'777, 5, 131'072}}};
    for (const auto& module : {busy_song(), quiet_song()}) {
        std::vector<uint8_t> expected(kSamples + 5000);
        ASSERT_TRUE(playback::run_offline_song(module, 22050, [&] { mix_render(expected); }));
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            for (const Cut& cut : cuts) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + cut.name);
                std::vector<uint8_t> got(expected.size());
                ASSERT_TRUE(playback::run_offline_song(module, 22050, [&] {
                    playback::ParallelMix parallel(threads);
                    size_t at = 0;
                    for (size_t i = 0; at < kSamples; ++i) {
                        const size_t n = std::min(cut.chunks[i % cut.chunks.size()], kSamples - at);
                        parallel.render(std::span(got).subspan(at, n));
                        at += n;
                    }
                    // The song goes on from where the single thread's render leaves it.
                    mix_render(std::span(got).subspan(kSamples));
                }));
                ASSERT_EQ(got, expected);
            }
        }
    }
}

}  // namespace
