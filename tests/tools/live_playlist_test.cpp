// `dsmplay A B DIR...` as a playlist, with its output in a pipe: the songs one after the
// other, one pass each, a file that cannot be played reported and skipped, exit status 1 at
// the end when one failed.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/player/module_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace {

// test_module::short_song() lasts 0.63 s a pass.
using test_module::short_song;

class LivePlaylist : public DsmplayCli {
  protected:
    ProgramRun play(const std::string& args) {
        return dsmplay(
            "SDL_AUDIODRIVER=dummy timeout 30 " DSMPLAY_EXECUTABLE " " + args + " </dev/null",
            true);
    }
};

TEST_F(LivePlaylist, PlaysFilesAndFoldersInOrderAndSkipsWhatFails) {
    const std::string a = write("a.dsm", short_song());
    const std::string bad = write("notes.txt", {'h', 'i', '\n'});
    fs::create_directories(dir_ / "more");
    const std::string c = write("more/c.dsm", short_song());
    const std::string b = write("more/b.dsm", short_song());
    write("more/readme.txt", {'x'});
    const ProgramRun run = play(a + " " + bad + " " + (dir_ / "more").string());
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string refusal = "dsmplay: " + bad + ": ";
    ASSERT_NE(run.output.find(refusal), std::string::npos) << run.output;
    // The lines in the list's order, the folder's songs by name; its other file is not a song.
    const size_t at_a = run.output.find("playing " + a + " (0:00)\n");
    const size_t at_b = run.output.find("playing " + b + " (0:00)\n");
    const size_t at_c = run.output.find("playing " + c + " (0:00)\n");
    EXPECT_LT(at_a, run.output.find(refusal)) << run.output;
    EXPECT_LT(run.output.find(refusal), at_b) << run.output;
    EXPECT_LT(at_b, at_c) << run.output;
    EXPECT_NE(at_c, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("readme"), std::string::npos) << run.output;
}

TEST_F(LivePlaylist, AllGoodIsExitStatusZeroAndRepeatCountsPerSong) {
    const std::string a = write("a.dsm", short_song());
    const std::string b = write("b.dsm", short_song());
    const ProgramRun run = play("--repeat 2 --shuffle " + a + " " + b);
    EXPECT_EQ(run.status, 0) << run.output;
    // Shuffled, both play, each for two passes (1.25 s).
    EXPECT_NE(run.output.find("playing " + a + " (0:01)\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("playing " + b + " (0:01)\n"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
}

}  // namespace
