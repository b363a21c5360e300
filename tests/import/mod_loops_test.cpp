// Pattern loops (E6x) unrolled into extra patterns and order entries: the rows play in the
// MOD's order, and the trace's origin reads them as the MOD's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tests/import/conversion_fixture.h"

namespace {

using test_mod::ModBuilder;
using OrderRow = std::pair<int, int>;

// The MOD order entry and row that each of the first `rows` row ticks plays, at speed 1.
std::vector<OrderRow> play_order(ModBuilder b, int rows) {
    // Speed 1 makes each seq_tick() one row, so ticks count rows. The command goes to row 0 of
    // channel 3, a cell the tests must leave free. `b` is a copy, so the caller's builder keeps
    // its own speed.
    b.cell(0, 0, 3, {.command = 0xF, .param = 1});
    const import::ImportedSong song = convert(b);
    std::vector<OrderRow> played;
    with_song(song.dsm, [&] {
        for (int t = 0; t < rows; ++t) {
            seq_tick();
            const import::SongOrigin& origin = song.from_mod->origin;
            // The player's order entry and row belong to the unrolled song, and the origin tables
            // turn them back into MOD terms. Two unrolled rows can therefore give the same pair.
            played.push_back(
                {origin.mod_order[seq.order_played], origin.mod_row[seq.pattern][seq.row & 0x3F]});
        }
    });
    return played;
}

// Equal sequences, or where they part.
::testing::AssertionResult same_rows(const std::vector<OrderRow>& played,
                                     const std::vector<OrderRow>& expected) {
    // Running to the longer length reports a missing or surplus tail too. The size checks come
    // first so that neither vector is indexed past its end.
    for (size_t i = 0; i < std::max(played.size(), expected.size()); ++i) {
        if (i >= played.size() || i >= expected.size() || played[i] != expected[i]) {
            auto at = [i](const std::vector<OrderRow>& v) {
                return i < v.size() ? ::testing::PrintToString(v[i]) : std::string("nothing");
            };
            return ::testing::AssertionFailure()
                   << "row tick " << i << " plays " << at(played) << ", expected " << at(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// Both ends are included, and `order` is an order entry, not a pattern: rows(0, 2, 4) gives (0,2),
// (0,3), (0,4).
std::vector<OrderRow> rows(int order, int first, int last) {
    std::vector<OrderRow> out;
    for (int r = first; r <= last; ++r) {
        out.push_back({order, r});
    }
    return out;
}

std::vector<OrderRow> operator+(std::vector<OrderRow> a, const std::vector<OrderRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// E60 marks row 2 and E62 on row 4 goes back twice, so entry 0 lasts 5 + 3 + 62 = 70 rows, more
// than one 64-row pattern holds. The last 8 expected rows come after the song wraps, and show that
// the loop plays again.
TEST(ModLoopsTest, ALoopPlaysItsRowsAsManyTimesAsWritten) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 1};
    b.patterns = 2;
    b.cell(0, 2, 0, {.command = 0xE, .param = 0x60});
    b.cell(0, 4, 0, {.command = 0xE, .param = 0x62});
    const auto expected = rows(0, 0, 4) + rows(0, 2, 4) + rows(0, 2, 63) + rows(1, 0, 63) +
                          rows(0, 0, 4) + rows(0, 2, 4);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
    // The rows between the first and the last pass, and the pattern without its loop.
    EXPECT_EQ(convert(b).from_mod->report.summary(), "1 pattern loop unrolled into 2 patterns");
}

// The parameter 0x10 is read as decimal digits, so it means row 10. In the unrolled order, MOD row
// 10 is first played as the 17th row, after 5 + 3 + 8 others, so the break can't keep its row
// number as it stands. Row 10 lies past the loop, which is then not played.
TEST(ModLoopsTest, ABreakIntoAPatternWithLoopsLandsOnTheMODsRow) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 1};
    b.cell(0, 2, 0, {.command = 0xE, .param = 0x60});
    b.cell(0, 4, 0, {.command = 0xE, .param = 0x62});
    b.cell(1, 0, 0, {.command = 0xD, .param = 0x10});  // the song goes on at entry 0, row 10
    const auto expected = rows(0, 0, 4) + rows(0, 2, 4) + rows(0, 2, 63) + rows(1, 0, 0) +
                          rows(0, 10, 63) + rows(1, 0, 0);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
}

// Without an E60 on its channel the loop starts at row 0: rows 0-1, then 0-63, and the wrapped
// song begins the same way.
TEST(ModLoopsTest, ALoopWithNoStartGoesBackToRowZero) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 1, 2, {.command = 0xE, .param = 0x61});
    const auto expected = rows(0, 0, 1) + rows(0, 0, 63) + rows(0, 0, 1);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
}

TEST(ModLoopsTest, LoopsOnTwoChannelsNestAndLongUnrollingsSpanPatterns) {
    ModBuilder b = one_sample_mod();
    b.cell(0, 10, 0, {.command = 0xE, .param = 0x60});
    b.cell(0, 30, 0, {.command = 0xE, .param = 0x62});  // rows 10-30 three times
    b.cell(0, 20, 1, {.command = 0xE, .param = 0x60});
    b.cell(0, 25, 1, {.command = 0xE, .param = 0x61});  // rows 20-25 twice, in every pass
    // One outer pass is 16 + 11 = 27 rows, with the inner loop counting afresh each time. The
    // whole is 10 + 3 * 27 + 33 = 124 rows, which fits two patterns.
    const auto pass = rows(0, 10, 25) + rows(0, 20, 30);
    const auto expected = rows(0, 0, 9) + pass + pass + pass + rows(0, 31, 63);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "2 pattern loops unrolled into 2 patterns");
}

// Entry 1 starts at row 10, so its unrolled rows are 4 + 52 = 56 and fit one pattern. Counted from
// row 0 they would be 66.
TEST(ModLoopsTest, APatternEnteredByABreakUnrollsFromItsEntryRow) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 1};
    b.cell(0, 0, 0, {.command = 0xD, .param = 0x10});
    b.cell(1, 12, 0, {.command = 0xE, .param = 0x60});
    b.cell(1, 13, 0, {.command = 0xE, .param = 0x61});
    const auto expected = rows(0, 0, 0) + rows(1, 10, 13) + rows(1, 12, 63) + rows(0, 0, 0);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
}

// Row 3 holds both a loop and a break to row 5. The first pass goes back to row 0, and the break
// acts only once the loop is used up.
TEST(ModLoopsTest, AJumpOnALoopingRowWaitsForTheLastPass) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 1};
    b.cell(0, 3, 0, {.command = 0xE, .param = 0x61});
    b.cell(0, 3, 1, {.command = 0xD, .param = 0x05});
    const auto expected = rows(0, 0, 3) + rows(0, 0, 3) + rows(1, 5, 63);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
}

TEST(ModLoopsTest, LoopsThatDoNotFitInTheOrderListPlayOnce) {
    ModBuilder b = one_sample_mod();
    // All 128 order entries are taken, so the extra pattern a loop needs has no entry to go in.
    // The expected rows run straight through row 5 without going back.
    b.orders.assign(128, 0);
    b.cell(0, 5, 0, {.command = 0xE, .param = 0x61});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "1 pattern loop played once (no room to unroll)");
    const auto expected = rows(0, 0, 63) + rows(1, 0, 3);
    EXPECT_TRUE(same_rows(play_order(b, int(expected.size())), expected));
}

// A pattern played twice converts for each way into it: here the speed its pattern delay
// multiplies, and the offset that 900 repeats, differ between the visits.
TEST(ModVisitsTest, APatternPlayedAgainInAnotherStateGetsItsOwnConversion) {
    ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(4096)});
    b.orders = {0, 1, 0};
    b.cell(0, 0, 0, {.period = 428, .sample = 1, .command = 0x9, .param = 0x00});
    b.cell(0, 1, 1, {.command = 0xE, .param = 0xE1});
    b.cell(1, 0, 0, {.command = 0x9, .param = 0x04});
    b.cell(1, 0, 1, {.command = 0xF, .param = 0x03});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "1 pattern copied for visits in another state");
    with_song(song.dsm, [&] {
        // At speed 6, row 0 takes 6 ticks, the delayed row 1 takes 12 and the other 62 rows 6
        // each; pattern 1 then sets speed 3 for its 64 rows. The next tick is the first of entry
        // 2.
        run_ticks(6 + 12 + 62 * 6 + 64 * 3);  // entries 0 and 1
        seq_tick();
        EXPECT_EQ(song.from_mod->origin.mod_order[seq.order_played], 2);
        EXPECT_EQ(seq.channels[0].position, 0x400);  // the offset pattern 1 gave
        // These two ticks finish row 0 at speed 3, so the tick after them starts row 1.
        run_ticks(2);
        seq_tick();
        EXPECT_EQ(seq.speed, 6);  // row 1 lasts two rows at the speed of 3
    });
}

// The pattern leaves the speed alone and its effect gives both digits, so each visit starts alike
// and the three entries need no copy.
TEST(ModVisitsTest, VisitsInTheSameStateShareOnePattern) {
    ModBuilder b = one_sample_mod();
    b.orders = {0, 0, 0};
    b.cell(0, 0, 0, {.period = 428, .sample = 1, .command = 0x4, .param = 0x44});
    const import::ImportedSong song = convert(b);
    EXPECT_EQ(song.from_mod->report.summary(), "nothing changed");
    with_song(song.dsm, [] { EXPECT_EQ(seq.song_length, 3); });
}

}  // namespace
