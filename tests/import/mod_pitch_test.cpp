// Periods to the nearest table note, finetunes to base rates.
#include <gtest/gtest.h>

#include <array>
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

// A PAL Amiga plays period P at 3,546,895 / P Hz; a finetune f moves every period by
// 2^(-f / 96). The player plays period P' at 3,579,364 / P' Hz.
double pal_hz(uint16_t period, int finetune) {
    return 3546895.0 / (period * std::pow(2.0, -finetune / 96.0));
}
double cents(double hz, double reference_hz) {
    return 1200.0 * std::log2(hz / reference_hz);
}

// The player's periods are whole numbers, 2 to 15 cents apart over the tracker's range, so the
// base rates get every note within 8 cents, and no finetune plays sharp or flat on the whole.
TEST(FinetuneTest, EveryNoteOfEveryFinetunePlaysAtItsPalFrequency) {
    constexpr std::array<uint16_t, 36> kPeriods{
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
        302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    for (int f = -8; f <= 7; ++f) {
        double total = 0;
        for (const uint16_t period : kPeriods) {
            const int played = seq_note_period(import::nearest_note(period).note,
                                               import::finetune_base_rate(int8_t(f)));
            const double off = cents(3579364.0 / played, pal_hz(period, f));
            EXPECT_LT(std::abs(off), 8.0) << "period " << period << ", finetune " << f;
            total += off;
        }
        EXPECT_LT(std::abs(total / 36), 4.5) << "finetune " << f;
    }
}

TEST(FinetuneTest, MiddleCPlaysAt8287HzAsOnAPalAmiga) {
    test_mod::ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(64)});
    b.cell(0, 0, 0, {.period = 428, .sample = 1});
    with_song(convert(b).dsm, [&] {
        seq_tick();
        const Channel& c = seq.channels[0];
        const double hz = (c.step + c.step_frac / 65536.0) * 22050;
        EXPECT_LT(std::abs(cents(hz, 8287.1)), 1.0) << hz;
    });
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
        EXPECT_LT(std::abs(cents(3579364.0 / seq.channels[0].period, pal_hz(856, 4))), 8.0);
        EXPECT_LT(std::abs(cents(3579364.0 / seq.channels[1].period, pal_hz(113, -8))), 8.0);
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
