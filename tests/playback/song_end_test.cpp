// Where a song ends for --info and --repeat: the first row tick that comes back to a position
// already played, with pattern delays not counted as coming back.
#include <gtest/gtest.h>

#include "playback/song_end.h"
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
