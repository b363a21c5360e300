// The song set-up from a module header, and the signature test.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "player/mixer.h"
#include "player/module_block.h"
#include "player/sequencer.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

using namespace test_module;

namespace {

// With no card and nothing set by the module beyond its default header, the set-up itself supplies
// these values. A tick lasts 2.5 / tempo seconds, so tempo 125 at 22050 Hz gives 22050 * 2.5 / 125
// = 441 samples.
TEST(SongSetup, BuiltInValuesAt22050Hz) {
    ModuleBuilder b;
    b.orders = {1, 0};
    b.event(1, 0, 2, {.effect = fx(0xC, 10)});
    with_song(b.build(), [] {
        EXPECT_EQ(seq.samples_per_tick, 441);
        EXPECT_EQ(seq.period_constant, (162u << 16) | 21589u);
        EXPECT_EQ(mix.global_volume, 255);
        EXPECT_EQ(mix.amplification, 64);
        EXPECT_EQ(seq.channel_count, 4);
        // Both stand just before a start: row 40h is one past the last row, 63, and FFh is one
        // step before entry 0 in a byte. The first tick moves them to entry 0, row 0.
        EXPECT_EQ(seq.order, 0xFF);
        EXPECT_EQ(seq.row, 0x40);
        seq_tick();
        EXPECT_EQ(seq.order, 0);
        EXPECT_EQ(seq.pattern, 1);
        EXPECT_EQ(seq.row, 0);
        EXPECT_EQ(seq.channels[2].volume, 10);  // row 0 of pattern 1 was read
    });
}

TEST(SongSetup, FirstTickSkipsLeadingEntriesWithBit7) {
    ModuleBuilder b;
    // The first two entries have bit 7 set, so the tick settles on index 2. seq.order holds that
    // index, while seq.pattern holds the value found there.
    b.orders = {0xFF, 0x80, 1, 0};
    b.ensure_pattern(1);
    with_song(b.build(), [] {
        seq_tick();
        EXPECT_EQ(seq.order, 2);
        EXPECT_EQ(seq.pattern, 1);
    });
}

// One header setting with the values derived from it. Tempo 150 gives 22050 * 2.5 / 150 = 367.5,
// kept as 367. The factor comes out just under four times the header volume: 1 gives 3, 16 gives
// 63, 32 gives 127.
struct DerivedCase {
    uint8_t tempo;
    uint8_t global_volume;
    uint16_t samples_per_tick;
    uint8_t factor;
};

TEST(SongSetup, SamplesPerTickRoundDownAndGlobalVolumeFactor) {
    for (const DerivedCase c : {DerivedCase{150, 16, 367, 63}, DerivedCase{125, 32, 441, 127},
                                DerivedCase{125, 1, 441, 3}}) {
        ModuleBuilder b;
        b.tempo = c.tempo;
        b.global_volume = c.global_volume;
        with_song(b.build(), [&] {
            EXPECT_EQ(seq.samples_per_tick, c.samples_per_tick) << int(c.tempo);
            EXPECT_EQ(mix.global_volume, c.factor) << int(c.global_volume);
        });
    }
}

TEST(SongSetup, SignatureMismatchInAnyByteIsRefusedAndChangesNothing) {
    for (int byte = 0; byte < 4; ++byte) {
        auto module = ModuleBuilder().build();
        module[byte] ^= 0x01;  // "DSM" followed by 11h for the last byte
        // The check is called directly here, because with_song asserts that the song started and
        // so cannot host a refusal.
        pc::Machine machine;
        machine.run([&] {
            // A marker value: if a refused module had touched the sequencer, this segment would no
            // longer be 1234h.
            seq.module_segment = 0x1234;
            const auto segment = load_module_block(module);
            ASSERT_TRUE(segment);
            EXPECT_FALSE(seq_check_module(*segment, 22050));
            EXPECT_EQ(seq.module_segment, 0x1234);
            // Flipping the same bit again restores the signature, so the acceptance below shows
            // that this one byte caused the refusal.
            module[byte] ^= 0x01;
            const auto good = load_module_block(module);
            EXPECT_TRUE(seq_check_module(*good, 22050));
            EXPECT_EQ(seq.module_segment, *good);
        });
    }
}

TEST(SongSetup, ASecondSetUpStartsAfresh) {
    ModuleBuilder b;
    b.channels = 1;
    b.add_sample({.data = ramp(100)});
    b.event(0, 0, 0, {.note = 25, .instrument = 1, .effect = fx(0xF, 0x40)});
    with_song(b.build(), [] {
        // Leave traces for the second set-up to clear: the ticks play the note and the effect of
        // row 0, and the next two lines change volume and speed directly.
        run_ticks(3);
        mix.global_volume = 7;
        seq_set_speed(2);
        // Half the rate also shows that the tick length is worked out anew: 11025 * 2.5 / 125 =
        // 220.5, kept as 220.
        seq_setup_song(11025);
        EXPECT_EQ(seq.speed, 6);
        EXPECT_EQ(seq.tempo, 125);
        EXPECT_EQ(seq.samples_per_tick, 220);
        EXPECT_EQ(mix.global_volume, 255);
        EXPECT_EQ(seq.order, 0xFF);
        EXPECT_EQ(seq.row, 0x40);
        // Zero here means that the note started by the earlier ticks is gone from the channel.
        EXPECT_EQ(seq.channels[0].sample_end, 0);
        EXPECT_EQ(seq.channels[0].period, 0);
    });
}

TEST(SongSetup, TablesHoldParagraphAddressesIntoTheBlock) {
    ModuleBuilder b;
    b.add_sample({.data = ramp(32)});
    b.add_sample({.data = ramp(48)});
    b.ensure_pattern(2);
    const auto module = b.build();
    with_song(module, [&] {
        for (int s = 1; s <= 2; ++s) {
            // A paragraph is 16 bytes, so offset / 16 added to the block's segment gives the
            // segment of the header. Samples count from 1 and the table from 0, hence s - 1.
            EXPECT_EQ(seq.sample_table[s - 1],
                      seq.module_segment + ModuleBuilder::sample_header_at(module, s) / 16);
        }
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(seq.pattern_table[p],
                      seq.module_segment + ModuleBuilder::pattern_at(module, p) / 16);
        }
    });
}

}  // namespace
