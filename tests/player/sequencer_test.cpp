// Row and effect ticks, the order list, pending jumps, pattern delay and the note trigger.
#include <gtest/gtest.h>

#include "player/sequencer.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

using namespace test_module;

namespace {

// Each row of every pattern sets channel 0's volume to a value that names the row.
ModuleBuilder numbered_rows(int patterns) {
    // The volume tells only the row, as patterns hold the same values; tests that care which
    // pattern plays read seq.pattern.
    ModuleBuilder b;
    b.channels = 1;
    for (int p = 0; p < patterns; ++p) {
        for (int r = 0; r < 64; ++r) {
            b.event(uint8_t(p), uint8_t(r), 0, {.volume = uint8_t(r)});
        }
    }
    return b;
}

TEST(Sequencer, SpeedSixGivesFiveEffectTicksBetweenRowTicks) {
    ModuleBuilder b = numbered_rows(1);
    with_song(b.build(), [] {
        seq_tick();
        EXPECT_EQ(seq.row, 0);
        // The countdown is reloaded with the speed on a row tick and drops by one on each effect
        // tick, so speed less tick_count is the number of effect ticks so far.
        EXPECT_EQ(seq.tick_count, 6);
        for (int t = 1; t <= 5; ++t) {
            seq.channels[0].volume = 99;  // an effect tick reads no row
            seq_tick();
            EXPECT_EQ(seq.channels[0].volume, 99);
            EXPECT_EQ(uint8_t(seq.speed - seq.tick_count), t);
        }
        seq_tick();
        EXPECT_EQ(seq.row, 1);
        EXPECT_EQ(seq.channels[0].volume, 1);
    });
}

TEST(Sequencer, SpeedsZeroOneAndFrom128MakeEveryTickARowTick) {
    for (const int speed : {0, 1, 128, 255}) {
        ModuleBuilder b = numbered_rows(1);
        b.speed = uint8_t(speed);
        with_song(b.build(), [&] {
            // The first tick reads row 0, so three row ticks end on row 2.
            run_ticks(3);
            EXPECT_EQ(seq.row, 2) << int(speed);
            EXPECT_EQ(seq.channels[0].volume, 2);
        });
    }
}

TEST(Sequencer, AfterRow63AndAfterTheLastEntryPlayGoesOn) {
    ModuleBuilder b = numbered_rows(2);
    b.speed = 1;
    // seq.order is the index in this list and seq.pattern the entry found there, so the swapped
    // numbers keep the two apart.
    b.orders = {1, 0};
    with_song(b.build(), [] {
        run_ticks(64);
        EXPECT_EQ(seq.order, 0);
        EXPECT_EQ(seq.row, 63);
        seq_tick();
        EXPECT_EQ(seq.order, 1);
        EXPECT_EQ(seq.pattern, 0);
        EXPECT_EQ(seq.row, 0);
        EXPECT_EQ(seq.channels[0].volume, 0);
        run_ticks(64);
        EXPECT_EQ(seq.order, 0);
        EXPECT_EQ(seq.pattern, 1);
        EXPECT_EQ(seq.row, 0);
    });
}

TEST(Sequencer, EntriesWithBit7AreSkippedAlsoWhenWrapping) {
    ModuleBuilder b = numbered_rows(4);
    b.speed = 1;
    // The marker at index 1 is passed over and takes no tick, and play wraps from index 2 to 0.
    b.orders = {2, 0xFF, 3};
    with_song(b.build(), [] {
        std::vector<int> patterns;
        for (int i = 0; i < 4; ++i) {
            seq_tick();
            patterns.push_back(seq.pattern);
            // With the tick above this makes 64, one whole pattern at speed 1.
            run_ticks(63);
        }
        EXPECT_EQ(patterns, (std::vector<int>{2, 3, 2, 3}));
    });
}

TEST(Sequencer, JumpAndBreakInOneRowGiveTheJumpsEntryAtTheBreaksRow) {
    // Both effects sit on one channel and row, and whichever is read first must not cancel the
    // other.
    for (const bool break_first : {false, true}) {
        ModuleBuilder b = numbered_rows(3);
        b.channels = 2;
        b.speed = 2;
        b.orders = {0, 1, 2};
        const Event jump{.effect = fx(0xB, 2)};
        const Event brk{.effect = fx(0xD, 0x12)};
        b.event(0, 5, 1, break_first ? brk : jump);
        b.event(0, 5, 1, break_first ? jump : brk);
        with_song(b.build(), [] {
            // Rows 0 to 4 take two ticks each; the eleventh tick reads row 5.
            run_ticks(2 * 5 + 1);
            // Bit 6 of the row marks a jump as pending, so seq.row is not a plain row number until
            // the jump is taken.
            EXPECT_EQ(seq.row, 5 | 0x40);
            seq_tick();  // the rest of the row plays
            // A pending jump stores the entry before its target, here 2 - 1, because the move to
            // the next entry adds one.
            EXPECT_EQ(seq.order, 1);
            seq_tick();
            EXPECT_EQ(seq.order, 2);
            EXPECT_EQ(seq.row, 12);
            EXPECT_EQ(seq.channels[0].volume, 12);
            // The break row must be cleared once used, or the next change of entry would start at
            // row 12 too.
            EXPECT_EQ(seq.break_row, 0);
        });
    }
}

TEST(Sequencer, JumpAtOrEndOfListGoesToEntryZero) {
    ModuleBuilder b = numbered_rows(2);
    b.speed = 1;
    b.orders = {1, 0};
    // Entry 7 is past the end of a list of two. Row 3 is read on the fourth tick, so the fifth
    // must land on entry 0, row 0.
    b.event(1, 3, 0, {.effect = fx(0xB, 7)});
    with_song(b.build(), [] {
        run_ticks(5);
        EXPECT_EQ(seq.order, 0);
        EXPECT_EQ(seq.row, 0);
    });
}

struct BreakRowCase {
    uint8_t param;
    uint8_t row;
};

// Break rows are decimal digits without a check; a row above 63 starts the next entry at row 0.
TEST(Sequencer, BreakRows) {
    // The high digit counts ten and the low one is added as it is: 1Ah gives 10 + 10 = 20, and FFh
    // gives 165, which is above 63 and so becomes 0.
    for (const BreakRowCase c :
         {BreakRowCase{0x12, 12}, {0x0F, 15}, {0x1A, 20}, {0x63, 63}, {0x64, 0}, {0xFF, 0}}) {
        ModuleBuilder b = numbered_rows(2);
        b.speed = 1;
        b.orders = {0, 1};
        b.event(0, 0, 0, {.effect = fx(0xD, c.param)});
        with_song(b.build(), [&] {
            run_ticks(2);
            EXPECT_EQ(seq.pattern, 1);
            EXPECT_EQ(seq.row, c.row) << std::hex << int(c.param);
            EXPECT_EQ(seq.channels[0].volume, c.row);
        });
    }
}

TEST(Sequencer, PatternDelayReadsTheRowThreeTimesAndTriggersItsNotes) {
    ModuleBuilder b;
    b.channels = 2;
    b.speed = 1;
    const uint8_t s = b.add_sample({.data = ramp(1000)});
    b.event(0, 1, 0, {.note = 25, .instrument = s});
    // A delay of 2 means two repeats after the first reading, three in all.
    b.event(0, 1, 1, {.effect = fx(0xE, 0xE2)});
    b.event(0, 2, 1, {.volume = 7});
    with_song(b.build(), [] {
        run_ticks(2);
        for (int reading = 0; reading < 3; ++reading) {
            EXPECT_EQ(seq.row, 1);
            EXPECT_EQ(seq.channels[0].position, 0) << reading;  // triggered again
            // Moves the position off 0 so the next reading has to reset it. Row 2 has no note for
            // this channel, so there the 500 stays.
            seq.channels[0].position = 500;
            seq_tick();
        }
        EXPECT_EQ(seq.row, 2);
        EXPECT_EQ(seq.channels[1].volume, 7);
        EXPECT_EQ(seq.channels[0].position, 500);
    });
}

TEST(Sequencer, PatternDelayInARepeatedRowIsIgnored) {
    ModuleBuilder b;
    b.channels = 2;
    b.speed = 1;
    b.event(0, 0, 1, {.effect = fx(0xE, 0xE1)});
    b.event(0, 0, 0, {.effect = fx(0xE, 0xE5)});  // seen while the first delay runs
    with_song(b.build(), [] {
        // Row 0 is read once and repeated once for the delay of 1; had the delay of 5 been taken
        // up during the repeat, the next tick would still be on row 0.
        run_ticks(2);
        EXPECT_EQ(seq.row, 0);
        seq_tick();
        EXPECT_EQ(seq.row, 1);
    });
}

TEST(Sequencer, PatternDelayWithAJumpPlaysTheTargetRowYTimes) {
    ModuleBuilder b;
    b.channels = 2;
    b.speed = 1;
    b.orders = {0, 1};
    // The second entry needs a pattern to play, even an empty one.
    b.ensure_pattern(1);
    b.event(0, 0, 0, {.effect = fx(0xE, 0xE2)});
    b.event(0, 0, 1, {.effect = fx(0xD, 0x05)});
    with_song(b.build(), [] {
        seq_tick();
        std::vector<std::pair<int, int>> rows;
        for (int i = 0; i < 3; ++i) {
            seq_tick();
            rows.push_back({seq.order, seq.row});
        }
        // The break leaves row 0 after one reading, and the delay is spent on the target: row 5
        // plays twice, not three times, before row 6.
        EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 5}, {1, 5}, {1, 6}}));
    });
}

TEST(Sequencer, NewSpeedBetweenEffectTicksRestartsTheCountdown) {
    ModuleBuilder b = numbered_rows(1);
    with_song(b.build(), [] {
        run_ticks(3);  // row 0 and two effect ticks
        // Four ticks of the old countdown were left. The new one starts at its full 3 without
        // deducting the two effect ticks already run, so row 1 comes on the third tick from here.
        seq_set_speed(3);
        run_ticks(2);
        EXPECT_EQ(seq.row, 0);
        seq_tick();
        EXPECT_EQ(seq.row, 1);
    });
}

TEST(Sequencer, ChannelsBeyondTheCountKeepTheirEffectAndGetNoEffectTicks) {
    ModuleBuilder b;
    b.channels = 1;
    with_song(b.build(), [] {
        // Only channel 0 is in the song. On a counted channel the row tick would replace this
        // slide, and the effect ticks would act on it.
        seq.channels[3].effect = fx(0xA, 0x10);
        seq.channels[3].volume = 20;
        run_ticks(3);
        EXPECT_EQ(seq.channels[3].effect, fx(0xA, 0x10));
        EXPECT_EQ(seq.channels[3].volume, 20);
    });
}

TEST(Sequencer, TwoEventsForOneChannelInARowAreBothApplied) {
    ModuleBuilder b;
    b.channels = 1;
    b.event(0, 0, 0, {.volume = 10, .effect = fx(0xF, 3)});
    b.event(0, 0, 0, {.volume = 20});
    with_song(b.build(), [] {
        seq_tick();
        // Events are applied as they are read: the second replaces the volume and clears the
        // effect, but the speed set by the first stays.
        EXPECT_EQ(seq.channels[0].volume, 20);
        EXPECT_EQ(seq.speed, 3);
        EXPECT_EQ(seq.channels[0].effect, 0);
    });
}

}  // namespace
