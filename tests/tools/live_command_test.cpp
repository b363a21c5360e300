// `dsmplay FILE.dsm` as a user runs it with its output in a pipe: the song plays through the
// card on the virtual PC, --repeat ends it after its passes, and no status line is drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "tests/player/module_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace {

// test_module::short_song(): 216 samples a tick at 22,050 Hz, so a pass is 64 x 216 = 13,824
// samples.
using test_module::short_song;

// The output of `dsmplay ARGS FILE` with the song of short_song() in FILE, through SDL's
// `audio_driver`; `streams` says what is read (standard output, by default).
struct LiveRun {
    int status;
    std::string output;
    std::string file;
};

LiveRun run_live(const std::string& args, const std::string& audio_driver = "dummy",
                 const std::string& streams = "2>/dev/null") {
    const fs::path file =
        fs::temp_directory_path() / ("live_" + std::to_string(::getpid()) + ".dsm");
    const std::vector<uint8_t> song = short_song();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), long(song.size()));

    const std::string command = "SDL_AUDIODRIVER=" + audio_driver +
                                " timeout 30 " DSMPLAY_EXECUTABLE " " + args + " " + file.string() +
                                " </dev/null " + streams;
    const ShellRun run = run_shell(command);
    fs::remove(file);
    return {run.wait_status, run.output, file.string()};
}

// Not on a terminal, a song says its name and length as it starts, and nothing else.
TEST(LiveCommand, PlaysTheRepeatsAndSaysOneLine) {
    const LiveRun run = run_live("--repeat 3");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    // Three passes of 13,824 samples at 22,050 Hz: 1.88 s.
    EXPECT_EQ(run.output, "playing " + run.file + " (0:01)\n");
}

TEST(LiveCommand, HighQualityMixPlaysTheRepeatsAndSaysOneLine) {
    const LiveRun run = run_live("--hq --repeat 2");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_EQ(run.output, "playing " + run.file + " (0:01)\n");
}

TEST(LiveCommand, QuietSaysNothing) {
    const LiveRun run = run_live("-q --repeat 1");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST(LiveCommand, TheSoundSystemsOwnLinesShowOnlyWhenAskedFor) {
    const std::string verbose = run_live("--verbose --repeat 1", "alsa", "2>&1 >/dev/null").output;
    if (verbose.find("ALSA lib") == std::string::npos) {
        GTEST_SKIP() << "ALSA says nothing here (a sound card, or no ALSA): " << verbose;
    }
    const std::string quiet = run_live("--repeat 1", "alsa", "2>&1 >/dev/null").output;
    EXPECT_EQ(quiet.find("ALSA lib"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("dsmplay: no audio device"), std::string::npos) << quiet;
}

}  // namespace
