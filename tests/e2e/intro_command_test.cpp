// The `intro` executable as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "intro/intro.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

struct Invocation {
    int exit_status = -1;
    std::string output;  // standard output and standard error together
};

class IntroCommand : public HeadlessRunTest {
  protected:
    // Runs `intro` with `arguments`, or another `program` found on PATH.
    Invocation invoke(const std::string& arguments, const std::string& program = INTRO_EXECUTABLE,
                      const std::string& environment = "") {
        std::string command = environment + " " + program + " " + arguments + " 2>&1";
        Invocation result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, got);
        int status = pclose(pipe);
        result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
};

TEST_F(IntroCommand, BadUsageExitsWithStatusTwoAndAMessage) {
    for (const char* arguments : {"--seconds", "--seconds -3", "--bogus", "--sb 220,7,1",
                                  "--memory lots", "--clock 2027-02-30T00:00:00"}) {
        Invocation result = invoke(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments;
        EXPECT_NE(result.output.find("intro: "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST_F(IntroCommand, HelpListsTheOptions) {
    Invocation result = invoke("--help");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("--screenshot S:FILE.png"), std::string::npos) << result.output;
}

TEST_F(IntroCommand, AHeadlessRunWritesItsReport) {
    Invocation result = invoke("--headless --seconds 0.5 --report " + path("r.json"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_FALSE(file_bytes("r.json").empty());
}

TEST_F(IntroCommand, AVideoWithoutFfmpegIsRefusedClearlyAndLeavesNoFile) {
    Invocation result = invoke("--headless --seconds 0.5 --video " + path("v.mp4"),
                               INTRO_EXECUTABLE, "PATH=/nonexistent");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("ffmpeg"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(IntroCommand, AVideoHoldsPictureAndSoundAndNothingElseIsLeft) {
    Invocation ffprobe = invoke("-version", "ffprobe");
    if (ffprobe.exit_status != 0) GTEST_SKIP() << "ffmpeg is not installed";
    Invocation result = invoke("--headless --seconds 4 --video " + path("v.mp4"));
    ASSERT_EQ(result.exit_status, 0) << result.output;
    Invocation streams =
        invoke("-v error -show_entries stream=codec_type -of csv=p=0 " + path("v.mp4"), "ffprobe");
    EXPECT_EQ(streams.output, "video\naudio\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(IntroCommand, AnUnwritableOutputFailsWithoutAPartialFile) {
    Invocation result = invoke("--headless --seconds 0.5 --wav " + path("missing/x.wav") +
                               " --report " + path("r.json"));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("missing/x.wav"), std::string::npos) << result.output;
    EXPECT_FALSE(file_bytes("r.json").empty());
}

TEST_F(IntroCommand, TheStartUpJokeStandsOnOneLineOfStandardOutput) {
    Invocation result = invoke("--headless --seconds 3 --no-sound-card");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("This program requires Microsoft Windows... Bullshit!\n"),
              std::string::npos)
        << result.output;
}

TEST_F(IntroCommand, DumpModuleWritesTheBuiltInSong) {
    Invocation result = invoke("--dump-module " + path("song.dsm"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    std::vector<uint8_t> song = file_bytes("song.dsm");
    ASSERT_GT(song.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(song.begin(), song.begin() + 4),
              (std::vector<uint8_t>{0x44, 0x53, 0x4D, 0x10}));  // the module signature
    std::span<const uint8_t> built_in = intro_module_bytes();
    EXPECT_TRUE(std::equal(song.begin(), song.end(), built_in.begin(), built_in.end()));

    Invocation refused = invoke("--dump-module " + path("missing/song.dsm"));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.output.find("missing/song.dsm"), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace e2e
