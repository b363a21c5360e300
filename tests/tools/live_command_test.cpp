// `dsmplay FILE.dsm` as a user runs it with its output in a pipe: the song plays through the
// card on the virtual PC, --repeat ends it after its passes, and no status line is drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/player/module_builder.h"

namespace {

namespace fs = std::filesystem;

// One pattern of 64 rows at speed 1 and tempo 255: 216 samples a tick at 22,050 Hz, so a pass
// is 64 x 216 = 13,824 samples.
std::vector<uint8_t> short_song() {
    test_module::ModuleBuilder b;
    b.channels = 1;
    b.speed = 1;
    b.tempo = 255;
    const uint8_t s =
        b.add_sample({.data = test_module::ramp(64), .loop_start = 0, .loop_end = 64});
    b.event(0, 0, 0, {.note = 25, .instrument = s});
    return b.build();
}

// Writes the short song to a file of its own name.
fs::path short_song_file(const std::string& name) {
    const fs::path file =
        fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".dsm");
    const std::vector<uint8_t> song = short_song();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), long(song.size()));
    return file;
}

// What `command` prints, and its wait status.
std::pair<std::string, int> run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    return {output, ::pclose(pipe)};
}

TEST(LiveCommand, PlaysTheRepeatsAndEndsWithOneLine) {
    const fs::path file = short_song_file("live");
    const auto [output, status] =
        run_command("SDL_AUDIODRIVER=dummy timeout 30 " DSMPLAY_EXECUTABLE " --repeat 2 " +
                    file.string() + " </dev/null 2>/dev/null");
    fs::remove(file);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The silent ring and two passes: (1,024 + 2 x 13,824) bytes at the card's 22,222 Hz.
    EXPECT_EQ(output, file.string() + ": played 1.3 s\n");
}

// What the live command writes on standard error through ALSA, its output left aside.
std::string live_errors(const fs::path& file, const std::string& options) {
    return run_command("SDL_AUDIODRIVER=alsa timeout 30 " DSMPLAY_EXECUTABLE " " + options +
                       " --repeat 1 " + file.string() + " </dev/null 2>&1 >/dev/null")
        .first;
}

TEST(LiveCommand, TheSoundSystemsOwnLinesShowOnlyWhenAskedFor) {
    const fs::path file = short_song_file("live_alsa");
    const std::string verbose = live_errors(file, "--verbose");
    const std::string quiet = live_errors(file, "");
    fs::remove(file);
    if (verbose.find("ALSA lib") == std::string::npos)
        GTEST_SKIP() << "ALSA says nothing here (a sound card, or no ALSA): " << verbose;
    EXPECT_EQ(quiet.find("ALSA lib"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("dsmplay: no audio device"), std::string::npos) << quiet;
}

}  // namespace
