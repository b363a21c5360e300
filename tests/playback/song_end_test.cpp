// Where a song ends for --info and --repeat: the first row tick that comes back to a position
// already played, with pattern delays not counted as coming back.
#include <gtest/gtest.h>

#include "playback/song_end.h"
#include "player/offline_render.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

using namespace test_module;

namespace playback {
namespace {

constexpr uint64_t kTick = 441;  // samples per tick at tempo 125 and 22,050 Hz

SongEnd end_of(const ModuleBuilder& b, int times = 1) {
    SongEnd end;
    with_song(b.build(), [&] { end = find_song_end(times); });
    return end;
}

TEST(SongEnd, PlainSongEndsWhenItWrapsToTheStart) {
    ModuleBuilder b;
    b.speed = 2;
    b.orders = {0, 1};
    b.ensure_pattern(1);
    const SongEnd end = end_of(b);
    EXPECT_EQ(end.samples, uint64_t(kTick) * 2 * 64 * 2);
    EXPECT_EQ(end.loop_order, 0);
    EXPECT_EQ(end.loop_row, 0);
    EXPECT_EQ(end_of(b, 3).samples, 3 * end.samples);
}

TEST(SongEnd, JumpBackEndsAtTheJumpAndNamesTheLoopPoint) {
    ModuleBuilder b;
    b.speed = 1;
    b.orders = {0, 1, 2};
    b.ensure_pattern(2);
    b.event(2, 9, 0, {.effect = fx(0xB, 1)});
    b.event(2, 9, 1, {.effect = fx(0xD, 0x32)});
    const SongEnd end = end_of(b);
    EXPECT_EQ(end.samples, (64 + 64 + 10) * kTick);  // then order 1, row 32
    EXPECT_EQ(end.loop_order, 1);
    EXPECT_EQ(end.loop_row, 32);
    // The second pass plays order 1 from row 32 and order 2 up to row 9.
    EXPECT_EQ(end_of(b, 2).samples, end.samples + (32 + 10) * kTick);
}

// From a row the first pass plays, the passes end where they end from the start; from one it
// never plays, they are counted from that row. Either way the song is left at its start.
TEST(SongEnd, FromARowCountsThePassesAsFromTheStart) {
    ModuleBuilder b;  // order 2 row 9 jumps back to order 1 row 32
    b.speed = 1;
    b.orders = {0, 1, 2};
    b.ensure_pattern(2);
    b.event(2, 9, 0, {.effect = fx(0xB, 1)});
    b.event(2, 9, 1, {.effect = fx(0xD, 0x32)});
    struct Case {
        uint8_t order, row;
        int times;
        uint64_t ticks;
    };
    const Case cases[] = {
        {0, 0, 1, 64 + 64 + 10},       {1, 10, 1, 54 + 10},
        {1, 10, 2, 54 + 10 + 32 + 10}, {2, 5, 1, 5},
        {2, 20, 1, 44 + 64 + 64 + 10},  // past the jump: on to order 0 and round again
    };
    for (const Case& c : cases) {
        with_song(b.build(), [&] {
            EXPECT_EQ(song_end_from(c.order, c.row, c.times, restart_offline_song), c.ticks * kTick)
                << int(c.order) << "/" << int(c.row) << " x" << c.times;
            EXPECT_EQ(find_song_end(1).samples, (64 + 64 + 10) * kTick);
        });
    }
}

// A song sent to a row plays from there: the passes end as from its start.
TEST(SongEnd, StartAtARowGoesThereAtTheFirstRowTick) {
    ModuleBuilder b;
    b.speed = 1;
    b.orders = {0, 1};
    b.ensure_pattern(1);
    with_song(b.build(), [] {
        start_song_at(1, 40);
        EXPECT_EQ(find_song_end(1).samples, (24 + 64 + 40) * kTick);  // back at order 1 row 40
    });
}

TEST(SongEnd, PatternDelayIsNotAReturn) {
    ModuleBuilder b;
    b.speed = 1;
    b.event(0, 5, 0, {.effect = fx(0xE, 0xE3)});
    EXPECT_EQ(end_of(b).samples, (64 + 3) * kTick);
}

TEST(SongEnd, RowThatJumpsToItselfEndsAtOnce) {
    ModuleBuilder b;
    b.speed = 3;
    b.event(0, 0, 0, {.effect = fx(0xB, 0)});
    EXPECT_EQ(end_of(b).samples, 3 * kTick);
}

}  // namespace
}  // namespace playback
