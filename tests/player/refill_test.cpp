// The output ring refill: how much it mixes for a play position, where the bytes go, and how
// the tick countdown runs across refills.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/mixer.h"
#include "player/offline_render.h"
#include "player/sequencer.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

using namespace test_module;

namespace {

uint16_t g_play_position = 0;
uint16_t given_position() {
    return g_play_position;
}

// A song whose channel plays a constant sample value, so that every mixed byte differs from
// the ring's silence; the tick count shows in a counter of sequencer ticks.
std::vector<uint8_t> loud_song() {
    ModuleBuilder b;
    b.channels = 1;
    b.speed = 1;
    b.add_sample({.data = std::vector<int8_t>(60000, 100)});
    b.event(0, 0, 0, {.note = 25, .instrument = 1});
    return b.build();
}

void refill_at(uint16_t play_position) {
    g_play_position = play_position;
    mix.play_position = given_position;
    mix_refill();
}

int ring_byte(int offset) {
    return mix_data()[mix.ring + offset];
}

struct FreeCase {
    uint16_t write_pos;
    uint16_t play;
    int written;  // bytes written from write_pos on
};

TEST(Refill, WritesUpToOneByteShortOfThePlayPosition) {
    for (const FreeCase c : {FreeCase{0, 0, 0},
                             {0, 128, 127},
                             {0, 127, 0},
                             {500, 627, 0},
                             {500, 628, 127},
                             {1000, 177, 200},
                             {1000, 1000, 0},
                             {200, 1023, 822},
                             {1, 0, 1022}}) {
        with_song(loud_song(), [&] {
            mix.write_pos = c.write_pos;
            refill_at(c.play);
            EXPECT_EQ(mix.write_pos, (c.write_pos + c.written) % 1024)
                << c.write_pos << "->" << c.play;
            for (int i = 0; i < 1024; ++i) {
                const bool inside = (i - c.write_pos + 1024) % 1024 < c.written;
                ASSERT_EQ(ring_byte(i) != 0x80, inside)
                    << c.write_pos << "->" << c.play << " at " << i;
            }
        });
    }
}

TEST(Refill, SplitAtTheRingsEndExactly) {
    with_song(loud_song(), [] {
        mix.write_pos = 1000;
        refill_at(177);  // n = 200: 24 bytes to the end, 176 from offset 0
        EXPECT_EQ(mix.write_pos, 176);
        EXPECT_NE(ring_byte(1023), 0x80);
        EXPECT_NE(ring_byte(175), 0x80);
        EXPECT_EQ(ring_byte(176), 0x80);
        EXPECT_EQ(ring_byte(999), 0x80);
    });
    with_song(loud_song(), [] {
        mix.write_pos = 524;
        refill_at(1);  // n = 500 reaches the end exactly
        EXPECT_EQ(mix.write_pos, 0);
        EXPECT_NE(ring_byte(1023), 0x80);
        EXPECT_EQ(ring_byte(0), 0x80);
    });
}

TEST(Refill, TickCountdownCarriesAcrossRefills) {
    with_song(loud_song(), [] {
        refill_at(200);  // the first refill ticks before its first sample
        EXPECT_EQ(seq.row, 0);
        EXPECT_EQ(mix.tick_left, 441 - 199);
        mix.tick_left = 100;
        const uint8_t row = seq.row;
        refill_at(uint16_t(mix.write_pos + 315));  // n = 314: 100 samples, one tick, 214 more
        EXPECT_EQ(uint8_t(seq.row - row), 1);
        EXPECT_EQ(mix.tick_left, 227);
    });
}

TEST(Refill, TickEndingOnTheLastSampleRunsAtTheStartOfTheNextRefill) {
    with_song(loud_song(), [] {
        mix.tick_left = 127;
        refill_at(128);
        EXPECT_EQ(mix.tick_left, 0);
        EXPECT_EQ(seq.order, 0xFF);  // no tick ran yet
        refill_at(256);              // n = 128
        EXPECT_EQ(seq.row, 0);
        EXPECT_EQ(mix.tick_left, 441 - 128);
    });
}

TEST(Refill, ResetRingIsSilenceWithATickDue) {
    with_song(loud_song(), [] {
        refill_at(700);
        mix_reset_ring();
        EXPECT_EQ(mix.write_pos, 0);
        EXPECT_EQ(mix.tick_left, 0);
        for (int i = 0; i < 1024; ++i) {
            ASSERT_EQ(ring_byte(i), 0x80);
        }
    });
}

// A render in one go and the ring bytes of refills at uneven play positions are the same
// samples.
TEST(Refill, RenderEqualsRefillsOfAnyChunking) {
    ModuleBuilder b;
    b.channels = 3;
    b.speed = 3;
    b.tempo = 200;
    b.add_sample({.data = ramp(3000), .loop_start = 1000, .loop_end = 2999});
    b.add_sample({.data = ramp(500), .base_rate = 16000});
    b.event(0, 0, 0, {.note = 30, .instrument = 1, .effect = fx(4, 0x46)});
    b.event(0, 0, 1, {.note = 40, .instrument = 2, .effect = fx(0, 0x47)});
    b.event(0, 1, 2, {.note = 20, .instrument = 1, .volume = 30, .effect = fx(0xA, 0x04)});
    b.event(0, 3, 1, {.note = 45, .instrument = 2, .effect = fx(0xE, 0x92)});
    b.event(0, 5, 0, {.note = 32, .effect = fx(3, 0x08)});
    b.event(0, 7, 2, {.effect = fx(0xF, 90)});
    const auto module = b.build();
    constexpr size_t kLength = 30000;

    std::vector<uint8_t> whole(kLength);
    with_song(module, [&] { mix_render(whole); });
    ASSERT_GT(std::count_if(whole.begin(), whole.end(), [](uint8_t s) { return s != 0x80; }),
              kLength / 2);

    for (const uint16_t stride : std::initializer_list<uint16_t>{128, 315, 1023, 777}) {
        std::vector<uint8_t> pieces;
        with_song(module, [&] {
            uint16_t play = 0;
            uint32_t turn = 0;
            while (pieces.size() < kLength) {
                const uint16_t from = mix.write_pos;
                const uint16_t advance =
                    uint16_t(stride == 777 ? 128 + (turn * 389) % 895 : stride);
                play = uint16_t((play + advance) % 1024);
                refill_at(play);
                for (uint16_t i = from; i != mix.write_pos; i = uint16_t((i + 1) % 1024)) {
                    pieces.push_back(uint8_t(ring_byte(i)));
                }
                ++turn;
            }
        });
        pieces.resize(kLength);
        EXPECT_EQ(pieces, whole) << stride;
    }
}

}  // namespace
