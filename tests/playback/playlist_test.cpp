// The playlist: what plays next, what is skipped, and the exit status.
#include "playback/playlist.h"

#include <gtest/gtest.h>

namespace playback {
namespace {

// One move: the entries in `failed` are marked first, then entry `from` ends as `end` says. `to`
// is the entry that should play next, or nullopt when playback stops.
struct MoveCase {
    const char* name;
    std::vector<size_t> failed;
    size_t from;
    LiveEnd end;
    std::optional<size_t> to;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in MoveCase's namespace; a
// failure then shows the case's name instead of its bytes.
void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class PlaylistMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(PlaylistMoves, GoWhereTheEndSaysPastTheFailedEntries) {
    Playlist list({"a", "b", "c", "d"});
    for (const size_t i : GetParam().failed) {
        list.fail(i, "bad");
    }
    // after() both returns the next entry and makes it the current one, so the second check relies
    // on this call having been made.
    EXPECT_EQ(list.after(GetParam().from, GetParam().end), GetParam().to);
    EXPECT_EQ(list.current(), GetParam().to);
}

// Going forward stops with nullopt once no good entry is left, but going back never runs off the
// list: with entry 0 failed, the previous song of entry 1 is entry 1 again. The case names become
// test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaylistMoves,
    testing::Values(MoveCase{"PlayedGoesOn", {}, 1, LiveEnd::kPlayed, 2},
                    MoveCase{"NextKey", {}, 0, LiveEnd::kNextSong, 1},
                    MoveCase{"NextSkipsFailed", {1, 2}, 0, LiveEnd::kNextSong, 3},
                    MoveCase{"EndOfTheList", {}, 3, LiveEnd::kPlayed, std::nullopt},
                    MoveCase{"OnlyFailedLeft", {3}, 2, LiveEnd::kNextSong, std::nullopt},
                    MoveCase{"Quit", {}, 1, LiveEnd::kQuit, std::nullopt},
                    MoveCase{"Previous", {}, 2, LiveEnd::kPreviousSong, 1},
                    MoveCase{"PreviousSkipsFailed", {1}, 2, LiveEnd::kPreviousSong, 0},
                    MoveCase{"PreviousOfTheFirstIsItself", {}, 0, LiveEnd::kPreviousSong, 0},
                    MoveCase{"PreviousOfTheFirstGood", {0}, 1, LiveEnd::kPreviousSong, 1}),
    [](const testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

// A single failure is enough for exit status 1, even while a good entry remains. With every entry
// failed, as with an empty list, there is no first entry.
TEST(Playlist, StartsAtTheFirstGoodEntryAndFailsTheRunIfAnyFailed) {
    Playlist list({"a", "b"});
    EXPECT_EQ(list.exit_status(), 0);
    list.fail(0, "a: not a module");
    EXPECT_EQ(list.first(), 1u);
    EXPECT_EQ(list.entries()[0].failure, "a: not a module");
    EXPECT_EQ(list.exit_status(), 1);
    list.fail(1, "b: not a module");
    EXPECT_EQ(list.first(), std::nullopt);
    EXPECT_EQ(Playlist().first(), std::nullopt);
}

// The same name added twice makes two entries, told apart by index. Selecting a failed entry
// clears its failure, so moves no longer skip it.
TEST(Playlist, AddedAndSelectedEntriesPlayAgain) {
    Playlist list;
    EXPECT_EQ(list.add("a.mod"), 0u);
    EXPECT_EQ(list.add("a.mod"), 1u);
    list.fail(1, "bad");
    list.select(1);
    EXPECT_EQ(list.current(), 1u);
    EXPECT_FALSE(list.entries()[1].failure);
}

TEST(Playlist, ShuffleIsAPermutationThatTheSeedDecides) {
    std::vector<std::string> names(20);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = std::to_string(i);
    }
    // Each call shuffles a fresh list in the original order, so the result depends on the seed
    // alone.
    auto order = [&](uint32_t seed) {
        Playlist list(names);
        list.shuffle(seed);
        std::vector<std::string> shuffled(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            shuffled[i] = list.entries()[i].name;
        }
        return shuffled;
    };
    const std::vector<std::string> once = order(7);
    EXPECT_EQ(order(7), once);
    EXPECT_NE(order(8), once);
    // Twenty names have 20! orders, so an order equal to the original would point to a shuffle
    // that did nothing. The seeds are fixed, so the outcome does not vary between runs.
    EXPECT_NE(once, names);
    EXPECT_TRUE(std::is_permutation(once.begin(), once.end(), names.begin()));
}

}  // namespace
}  // namespace playback
