// Notes to periods, and periods to steps.
#include <gtest/gtest.h>

#include "player/sequencer.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

namespace {

// Checks the two conversions that set a channel's pitch: a note and a sample's base rate give a
// period, and a period gives the whole and fractional step per output sample. The first needs no
// song; the second runs inside with_song and writes its results into a Channel. Each table row is
// one case.
struct NoteCase {
    uint16_t note;
    uint16_t base_rate;
    int16_t period;
};

// A quotient above 32767 reads as a negative period (1712 x 8363 / 219 = 65376), which the step
// computation then clamps to 28.
TEST(Pitch, NotePeriods) {
    // Quotients are cut, not rounded: 428 x 8363 / 8413 = 425.45 gives 425. A base rate of 0, or
    // one so low that the quotient passes 65535 (218 gives 65676), yields 1712.
    for (const NoteCase c : {NoteCase{25, 8363, 428},
                             {25, 8413, 425},
                             {25, 8463, 422},
                             {25, 8581, 417},
                             {1, 4000, 3579},
                             {1, 8363, 1712},
                             {72, 8363, 28},
                             {25, 0, 1712},
                             {1, 218, 1712},
                             {1, 219, -160}}) {
        EXPECT_EQ(seq_note_period(c.note, c.base_rate), c.period)
            << c.note << " at " << c.base_rate;
    }
}

// Outside the table a note takes the nearest note in it.
TEST(Pitch, NotesOutsideTheTableTakeTheNearestEnd) {
    EXPECT_EQ(seq_note_period(0, 8363), seq_note_period(1, 8363));
    EXPECT_EQ(seq_note_period(73, 8363), 28);
    EXPECT_EQ(seq_note_period(255, 8363), 28);
}

// The step is 16.16 fixed point: period 428 plays 8363 samples a second, and 8363 / 22050 x 65536
// = 24856.
struct StepCase {
    int16_t period;
    uint16_t step;
    uint16_t step_frac;
};

TEST(Pitch, StepsAt22050Hz) {
    with_song(test_module::ModuleBuilder().build(), [] {
        for (const StepCase c : {StepCase{1712, 0, 6214},
                                 {428, 0, 24856},
                                 {214, 0, 49712},
                                 {113, 1, 28609},
                                 {28, 5, 52263},
                                 {27, 5, 52263},
                                 {3579, 0, 6214}}) {
            Channel channel;
            channel.period = channel.output_period = c.period;
            seq_update_step(channel);
            EXPECT_EQ(channel.step, c.step) << c.period;
            EXPECT_EQ(channel.step_frac, c.step_frac) << c.period;
            // The clamped period is written back to the channel, so 27 becomes 28 and 3579 becomes
            // 1712.
            EXPECT_EQ(channel.period, std::clamp<int16_t>(c.period, 28, 1712));
        }
    });
}

TEST(Pitch, OutputPeriodZeroGivesStepZero) {
    with_song(test_module::ModuleBuilder().build(), [] {
        Channel channel;
        // Nonzero start values show that the call itself clears both fields.
        channel.step = 3;
        channel.step_frac = 9;
        seq_update_step(channel);
        EXPECT_EQ(channel.step, 0);
        EXPECT_EQ(channel.step_frac, 0);
    });
}

}  // namespace
