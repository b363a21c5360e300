// Effects of converted MODs, tick by tick through the player, where the MOD's meaning differs
// from DSM's and the conversion has to make up for it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "tests/import/conversion_fixture.h"

namespace {

using test_mod::ModBuilder;

constexpr uint16_t kC2 = 428;  // note 25
constexpr uint16_t kG2 = 285;  // note 32

TEST(ModEffectsTest, ArpeggioWithNoFirstOffsetPlaysInTheTrackersOrder) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0x0, .param = 0x07});
    // Ticks 0 to 5: the note, the note + 0, the note + 7, and round again.
    const int c = player_period(kC2), g = player_period(kG2);
    EXPECT_EQ(heard_periods(b, 6), (std::vector<int>{c, c, g, c, c, g}));
}

TEST(ModEffectsTest, VibratoEndsWithTheNextRow) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0x4, .param = 0x4F});
    const std::vector<int> heard = heard_periods(b, 7);
    EXPECT_NE(heard[5], player_period(kC2));  // bent by the vibrato
    EXPECT_EQ(heard[6], player_period(kC2));  // the next row plays the note's period
}

struct AfterBendCase {
    std::string name;
    import::mod::Cell bend;       // row 0, with the note
    import::mod::Cell next;       // row 1, without a note
    std::function<void()> check;  // at row 1's row tick
};

class ModAfterBendTest : public ::testing::TestWithParam<AfterBendCase> {};

// Whatever the next row's effect, it plays the channel's own period from its first tick, and
// the effect still acts.
TEST_P(ModAfterBendTest, TheNextRowPlaysTheChannelsPeriod) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, GetParam().bend);
    b.cell(0, 1, 0, GetParam().next);
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "nothing changed");
    with_song(song.dsm, [&] {
        run_ticks(6);
        EXPECT_NE(seq.channels[0].output_period, player_period(kC2));
        run_ticks(1);
        EXPECT_EQ(seq.channels[0].output_period, player_period(kC2));
        GetParam().check();
    });
}

import::mod::Cell note_with(uint8_t command, uint8_t param){
    return {.period = kC2, .sample = 1, .command = command, .param = param};
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Rows, ModAfterBendTest,
    ::testing::Values(AfterBendCase{"NoEffectAfterVibrato", note_with(0x4, 0x4F), {}, [] {}},
                      AfterBendCase{"SetVolumeAfterArpeggio",
                                    note_with(0x0, 0x37),
                                    {.command = 0xC, .param = 0x30},
                                    [] { EXPECT_EQ(seq.channels[0].volume, 0x30); }},
                      AfterBendCase{"CutAfterVibrato",
                                    note_with(0x4, 0x4F),
                                    {.command = 0xE, .param = 0xC0},
                                    [] { EXPECT_EQ(seq.channels[0].output_volume, 0); }},
                      AfterBendCase{"SpeedAfterVibrato",
                                    note_with(0x4, 0x4F),
                                    {.command = 0xF, .param = 0x03},
                                    [] { EXPECT_EQ(seq.speed, 3); }},
                      AfterBendCase{"JumpAfterArpeggio",
                                    note_with(0x0, 0x37),
                                    {.command = 0xB, .param = 0x00},
                                    [] {
                                        run_ticks(6);
                                        EXPECT_EQ(seq.row,
                                                  0);  // the jump to entry 0 goes to its row 0
                                    }}),
    [](const auto& test) { return test.param.name; });

TEST(ModEffectsTest, ARowWhoseEffectCannotMakeRoomStartsOnTheBentPeriodAndIsCounted) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, note_with(0x4, 0x4F));
    b.cell(0, 1, 0, {.command = 0xA, .param = 0x02});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(),
              "1 row starts on the period a vibrato or arpeggio bent");
}

TEST(ModEffectsTest, VolumeSlideWithBothDigitsSlidesUpOnly) {
    ModBuilder b = one_sample_mod();
    b.samples[0].volume = 32;
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0xA, .param = 0x42});
    const auto volumes = per_tick(b, 0, 4, [](const Channel& c) { return c.volume; });
    EXPECT_EQ(volumes, (std::vector<int>{32, 36, 40, 44}));
}

struct SpeedCase {
    std::string name;
    std::string tag;
    uint8_t param;
    int speed, tempo;
};

class ModSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ModSpeedTest, SetsSpeedOrTempo) {
    const SpeedCase& c = GetParam();
    ModBuilder b = one_sample_mod();
    b.tag = c.tag;
    b.cell(0, 0, 0, {.command = 0xF, .param = c.param});
    with_song(convert(b).dsm, [&] {
        seq_tick();
        EXPECT_EQ(seq.speed, c.speed);
        EXPECT_EQ(seq.tempo, c.tempo);
    });
}

INSTANTIATE_TEST_SUITE_P(Values, ModSpeedTest,
                         ::testing::Values(SpeedCase{"F00DoesNothing", "M.K.", 0x00, 6, 125},
                                           SpeedCase{"F01Speed", "M.K.", 0x01, 1, 125},
                                           SpeedCase{"F1FSpeed", "M.K.", 0x1F, 31, 125},
                                           SpeedCase{"F20Tempo", "M.K.", 0x20, 6, 32},
                                           SpeedCase{"FFFTempo", "M.K.", 0xFF, 6, 255},
                                           SpeedCase{"FifteenSampleF1FSpeed", "", 0x1F, 31, 125},
                                           SpeedCase{"FifteenSampleF40IsTheSlowestSpeed", "", 0x40,
                                                     31, 125}),
                         [](const auto& test) { return test.param.name; });

// The ticks at which channel 0 starts its sample from the beginning: its position is moved away
// after every tick, so a position of 0 afterwards is a new start.
std::vector<int> restarts(const ModBuilder& b, int ticks) {
    std::vector<int> at;
    with_song(convert(b).dsm, [&] {
        for (int t = 0; t < ticks; ++t) {
            seq_tick();
            if (seq.channels[0].position == 0 && seq.channels[0].sample_end != 0) {
                at.push_back(t);
            }
            seq.channels[0].position = 7;
        }
    });
    return at;
}

TEST(ModEffectsTest, RetriggerWithANoteRestartsAtTickY) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0xE, .param = 0x93});
    EXPECT_EQ(restarts(b, 6), (std::vector<int>{0, 3}));
}

TEST(ModEffectsTest, RetriggerWithoutANoteRestartsTheLastNoteAtTickY) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = 404, .sample = 1});
    b.cell(0, 1, 0, {.command = 0xE, .param = 0x92});
    EXPECT_EQ(restarts(b, 12), (std::vector<int>{0, 8}));
    EXPECT_EQ(heard_periods(b, 12)[11], player_period(404));
}

TEST(ModEffectsTest, NoteCutAndNoteDelayActAtTheirTick) {
    ModBuilder cut = one_sample_mod();
    cut.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0xE, .param = 0xC3});
    EXPECT_EQ(per_tick(cut, 0, 5, [](const Channel& c) { return c.volume; }),
              (std::vector<int>{64, 64, 64, 0, 0}));
    ModBuilder delay = one_sample_mod();
    delay.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0xE, .param = 0xD2});
    const int c = player_period(kC2);
    EXPECT_EQ(heard_periods(delay, 4), (std::vector<int>{0, 0, c, c}));
}

// The row each row tick reads, as the MOD numbers it.
std::vector<int> rows_played(const ModBuilder& b, int ticks) {
    const import::ImportedSong song = convert(b);
    std::vector<int> rows;
    with_song(song.dsm, [&] {
        for (int t = 0; t < ticks; ++t) {
            const bool row_tick = seq_next_tick_is_row_tick();
            seq_tick();
            if (row_tick) {
                rows.push_back(song.from_mod->origin.mod_row[seq.pattern][seq.row & 0x3F]);
            }
        }
    });
    return rows;
}

TEST(ModEffectsTest, PatternDelayLengthensTheRowWithoutStrikingItsNotesAgain) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 1, 0, {.period = kC2, .sample = 1});
    b.cell(0, 1, 1, {.command = 0xE, .param = 0xE2});
    // Row 1 lasts three rows' time: 18 ticks, with the note struck once.
    EXPECT_EQ(rows_played(b, 6 + 18 + 12), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(restarts(b, 6 + 18), (std::vector<int>{6}));
}

TEST(ModEffectsTest, PatternDelayWithoutRoomForTheSpeedIsARepeat) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 1, 0, {.period = kC2, .sample = 1, .command = 0xE, .param = 0xE1});
    for (int c = 0; c < 4; ++c) {
        b.cell(0, 2, c, {.command = 0xC, .param = 0x30});
    }
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "1 pattern delay also repeats its notes");
    EXPECT_EQ(rows_played(b, 6 * 4), (std::vector<int>{0, 1, 1, 2}));
}

// A break sets the row the next entry starts at, and a jump clears it: a jump in a later channel
// than the break goes to row 0 of its entry.
TEST(ModEffectsTest, JumpAndBreakOnOneRowGoToTheJumpsEntryAtTheRowTheLaterLeaves) {
    for (bool break_first : {false, true}) {
        ModBuilder b = one_sample_mod();
        b.orders = {0, 1, 2};
        b.cell(0, 0, break_first ? 1 : 0, {.command = 0xB, .param = 2});
        b.cell(0, 0, break_first ? 0 : 1, {.command = 0xD, .param = 0x15});
        // A loop in pattern 1 adds order entries before the jump's target.
        b.cell(1, 0, 0, {.command = 0xE, .param = 0x61});
        const import::ImportedSong song = convert(b);
        with_song(song.dsm, [&] {
            run_ticks(7);
            EXPECT_EQ(song.from_mod->origin.mod_order[seq.order_played], 2);
            EXPECT_EQ(song.from_mod->origin.mod_row[seq.pattern][seq.row], break_first ? 0 : 15);
        });
    }
}

TEST(ModEffectsTest, OffsetZeroRepeatsTheLastOffsetAndAnOffsetWithoutANoteWaits) {
    ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(4096)});
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0x9, .param = 0x04});
    b.cell(0, 1, 0, {.command = 0x9, .param = 0x08});
    b.cell(0, 2, 0, {.period = kC2, .command = 0x9, .param = 0x00});
    const auto positions = per_tick(b, 0, 13, [](const Channel& c) { return c.position; });
    EXPECT_EQ(positions[0], 0x400);
    EXPECT_EQ(positions[6], 0x400);   // 908 without a note: nothing yet
    EXPECT_EQ(positions[12], 0x800);  // 900 with a note: the last offset given, 08
}

TEST(ModEffectsTest, EffectsDSMLacksAreLeftOutOfTheModuleAndCounted) {
    ModBuilder b = one_sample_mod();
    const std::vector<std::pair<uint8_t, uint8_t>> dropped{
        {0xE, 0x01}, {0xE, 0x31}, {0xE, 0x42}, {0xE, 0x52}, {0xE, 0x72},
        {0x8, 0x80}, {0xE, 0x8F}, {0xE, 0x81}, {0xE, 0xF1}, {0xF, 0x00}};
    for (size_t i = 0; i < dropped.size(); ++i) {
        b.cell(0, int(i), 0, {.command = dropped[i].first, .param = dropped[i].second});
    }
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(),
              "1 E0x dropped; 1 E3x dropped; 1 E4x dropped; 1 E5x dropped; 1 E7x dropped; "
              "1 EFx dropped; 1 F00 dropped; 3 pan commands heard in the high-quality mix only");
    with_song(song.dsm, [&] {
        for (int t = 0; t < 6 * 10; ++t) {
            seq_tick();
            EXPECT_EQ(seq.channels[0].effect, 0) << "tick " << t;
        }
    });
}

TEST(ModEffectsTest, TremoloChangesOnlyWhatItsRowPlays) {
    for (const uint8_t next_command : {uint8_t{0x0}, uint8_t{0x4}}) {
        ModBuilder b = one_sample_mod();
        b.samples[0].volume = 32;
        b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0x7, .param = 0x48});
        b.cell(0, 1, 0, {.command = next_command, .param = uint8_t(next_command == 0 ? 0 : 0x11)});
        const auto heard = per_tick(b, 0, 8, [](const Channel& c) { return c.output_volume; });
        EXPECT_NE(heard[5], 32);
        EXPECT_EQ(heard[6], 32) << "after " << int(next_command);  // the channel's own volume
        EXPECT_EQ(heard[7], 32);
    }
}

// Reaching its target ends a tone portamento: a later 300 does not slide back to it. One that
// has not reached it goes on.
TEST(ModEffectsTest, ATonePortamentoThatReachedItsTargetDoesNotSlideAgain) {
    for (const bool reached : {true, false}) {
        ModBuilder b = one_sample_mod();
        b.cell(0, 0, 0, {.period = kC2, .sample = 1});
        b.cell(0, 1, 0, {.period = 404, .command = 0x3, .param = uint8_t(reached ? 0x10 : 0x01)});
        b.cell(0, 2, 0, {.command = 0x1, .param = 0x01});
        b.cell(0, 3, 0, {.command = 0x3, .param = 0x00});
        const auto periods = heard_periods(b, 24);
        EXPECT_EQ(periods[17] - periods[11], -5);  // the slide up
        if (reached) {
            EXPECT_EQ(periods[23], periods[17]);
        } else {
            EXPECT_EQ(periods[23], periods[17] - 5);  // on towards 404 by 1 a tick
        }
    }
}

// A plain note does not end a tone portamento still under way: a later 300 slides on towards
// the target the portamento was given, not towards the plain note.
TEST(ModEffectsTest, APlainNoteLeavesThePortamentosTarget) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 0, 0, {.period = kC2, .sample = 1});
    b.cell(0, 1, 0, {.period = 404, .command = 0x3, .param = 0x01});  // 428 towards 404
    b.cell(0, 2, 0, {.period = 453});
    b.cell(0, 3, 0, {.command = 0x3, .param = 0x00});
    const auto periods = heard_periods(b, 24);
    EXPECT_EQ(periods[12], player_period(453));
    EXPECT_EQ(periods[23], player_period(453) - 5);  // on towards 404 by 1 a tick
}

// The first Soundtracker, told by the 120 after the song length and the commands it knew:
// 1xy is an arpeggio and 2xy bends up by x and down by y each tick.
TEST(ModEffectsTest, TheFirstSoundtrackerReads1xyAsArpeggioAnd2xyAsABend) {
    ModBuilder b = one_sample_mod();
    b.tag = "";
    b.restart = 120;
    b.cell(0, 0, 0, {.period = kC2, .sample = 1, .command = 0x1, .param = 0x07});
    b.cell(0, 1, 0, {.command = 0x2, .param = 0x03});
    b.cell(0, 2, 0, {.command = 0x2, .param = 0x20});
    const import::ImportedSong song = convert(b);
    EXPECT_TRUE(song.from_mod->mod.ultimate);
    const auto periods = heard_periods(b, 18);
    const int c = player_period(kC2), g = player_period(kG2);
    EXPECT_EQ(std::vector<int>(periods.begin(), periods.begin() + 6),
              (std::vector<int>{c, c, g, c, c, g}));
    EXPECT_EQ(periods[11], c + 5 * 3);
    EXPECT_EQ(periods[17], c + 5 * 3 - 5 * 2);

    b.cell(0, 3, 0, {.command = 0xC, .param = 0x20});  // a later Soundtracker's command
    EXPECT_FALSE(convert(b).from_mod->mod.ultimate);
    EXPECT_EQ(heard_periods(b, 6)[5], c - 5 * 7);  // 107 slides up
}

// 8xx and E8x stay out of the module, which has no panning, and go beside it for the hq mix:
// the DSM pattern, row and channel that play each, and the place, 0 left to 255 right.
TEST(ModEffectsTest, PanCommandsAreCarriedBesideTheModule) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 1};
    b.cell(0, 3, 1, {.command = 0x8, .param = 0x40});
    b.cell(1, 2, 0, {.command = 0xE, .param = 0x61});  // a loop: rows 0 to 2 twice
    b.cell(1, 1, 2, {.command = 0xE, .param = 0x8F});
    const import::ImportedSong song = convert(b);
    std::vector<std::tuple<int, int, int, int, int>> carried;  // MOD pattern, row; channel, place
    for (const import::PanEvent& pan : song.from_mod->panning) {
        const import::SongPlace mod =
            song.from_mod->origin.mod_place({.order = 0, .pattern = pan.pattern, .row = pan.row});
        carried.emplace_back(mod.pattern, mod.row, pan.channel, pan.position, pan.pattern);
    }
    ASSERT_GE(carried.size(), 2u);
    EXPECT_EQ(std::get<0>(carried[0]), 0);
    EXPECT_EQ(std::get<1>(carried[0]), 3);
    EXPECT_EQ(std::get<2>(carried[0]), 1);
    EXPECT_EQ(std::get<3>(carried[0]), 0x40);
    for (size_t i = 1; i < carried.size(); ++i) {
        EXPECT_EQ(std::get<0>(carried[i]), 1);
        EXPECT_EQ(std::get<1>(carried[i]), 1);
        EXPECT_EQ(std::get<2>(carried[i]), 2);
        EXPECT_EQ(std::get<3>(carried[i]), 255);
    }
    // Every DSM pattern that plays MOD pattern 1's row 1 carries the place.
    std::set<int> patterns;
    for (size_t i = 1; i < carried.size(); ++i) {
        patterns.insert(std::get<4>(carried[i]));
    }
    EXPECT_GE(patterns.size(), 2u);
}

}  // namespace
