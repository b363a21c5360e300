// Periods to the nearest table note, finetunes to base rates.
#include <gtest/gtest.h>

#include <cmath>

#include "import/mod_pitch.h"
#include "tests/import/conversion_fixture.h"

namespace {

struct PeriodCase {
    uint16_t period;
    uint8_t note;
    bool exact;
};

class NearestNoteTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(NearestNoteTest, TakesTheNoteNearestInPitch) {
    const import::NearestNote n = import::nearest_note(GetParam().period);
    EXPECT_EQ(n.note, GetParam().note);
    EXPECT_EQ(n.exact, GetParam().exact);
}

INSTANTIATE_TEST_SUITE_P(Periods, NearestNoteTest,
                         ::testing::Values(PeriodCase{856, 13, true}, PeriodCase{428, 25, true},
                                           PeriodCase{113, 48, true}, PeriodCase{1712, 1, true},
                                           PeriodCase{28, 72, true},
                                           PeriodCase{57, 60, false},  // 56 is nearest
                                           PeriodCase{416, 25, false},
                                           PeriodCase{415, 26, false},  // 428 vs 404
                                           PeriodCase{4000, 1, false}, PeriodCase{1, 72, false}));

TEST(FinetuneTest, EachEighthOfASemitoneMovesTheBaseRate) {
    for (int f = -8; f <= 7; ++f) {
        const double expected = 8363.0 * std::pow(2.0, f / 96.0);
        EXPECT_NEAR(import::finetune_base_rate(int8_t(f)), expected, 0.5) << f;
    }
    EXPECT_EQ(import::finetune_base_rate(0), 8363);
}

TEST(FinetuneTest, AFinetunedSampleKeepsItsPitchOnEveryNote) {
    test_mod::ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(64), .finetune = 4});
    b.samples.push_back({.data = test_mod::ramp(64), .finetune = -8});
    b.cell(0, 0, 0, {.period = 856, .sample = 1});
    b.cell(0, 0, 1, {.period = 113, .sample = 2});
    const import::ImportedSong song = convert(b);
    with_song(song.dsm, [&] {
        seq_tick();
        // Half a semitone up and one semitone down from the untuned periods.
        EXPECT_NEAR(seq.channels[0].period, 856 * std::pow(2.0, -4 / 96.0), 1.0);
        EXPECT_NEAR(seq.channels[1].period, 113 * std::pow(2.0, 8 / 96.0), 1.0);
    });
}

TEST(FinetuneTest, PeriodsOffTheTableAreCounted) {
    test_mod::ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = 430, .sample = 1});
    b.cell(0, 1, 0, {.period = 428, .sample = 1});
    b.cell(0, 2, 0, {.period = 100, .sample = 1});
    EXPECT_EQ(convert(b).from_mod->report.summary(),
              "2 periods not in the table, taken as the nearest note");
}

}  // namespace
