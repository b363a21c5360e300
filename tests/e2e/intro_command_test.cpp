// The `intro` executable as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "intro/intro.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/host/output_targets.h"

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

TEST_F(IntroCommand, AnUnwritableOutputFailsBeforeTheRunAndWritesNothing) {
    Invocation result = invoke("--headless --seconds 0.5 --wav " + path("missing/x.wav") +
                               " --report " + path("r.json"));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output,
              "intro: " + path("missing/x.wav") + ": cannot create: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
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

// Each output of a run, with the extension its file name takes.
struct OutputOption {
    const char* option;  // the text before the file name
    const char* extension;
};
constexpr OutputOption kOutputs[] = {
    {"--wav ", ".wav"}, {"--report ", ".json"}, {"--screenshot 1:", ".png"}};

TEST_F(IntroCommand, AnOutputGivenAsASymlinkIsWrittenThroughIt) {
    for (const OutputOption& output : kOutputs) {
        SCOPED_TRACE(output.option);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string real = std::string("real") + output.extension;
        const std::string link = std::string("link") + output.extension;
        host::testing::write_text(path(real), "old");
        std::filesystem::create_symlink(real, path(link));
        Invocation result =
            invoke("--headless --seconds 1 " + std::string(output.option) + path(link));
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_TRUE(std::filesystem::is_symlink(path(link)));
        EXPECT_GT(file_bytes(real).size(), 3u);
        EXPECT_EQ(host::testing::entries(folder_), link + " " + real);
    }
    std::filesystem::create_symlink("real.dsm", path("link.dsm"));
    EXPECT_EQ(invoke("--dump-module " + path("link.dsm")).exit_status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.dsm")));
    EXPECT_EQ(file_bytes("real.dsm").size(), intro_module_bytes().size());
}

TEST_F(IntroCommand, AFullDeviceFailsTheRunAndNoOtherOutputIsReplaced) {
    if (!host::testing::make_device(path("probe"), host::testing::kFullDevice))
        GTEST_SKIP() << "this process may not make device nodes";
    std::filesystem::remove(path("probe"));
    for (const OutputOption& output : kOutputs) {
        SCOPED_TRACE(output.option);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string full = path(std::string("full") + output.extension);
        host::testing::make_device(full, host::testing::kFullDevice);
        // Another output of the same run, there from before.
        const bool other_is_report = std::string(output.option) == "--wav ";
        const std::string other = other_is_report ? "other.json" : "other.wav";
        host::testing::write_text(path(other), "old");
        Invocation result = invoke("--headless --seconds 1 " + std::string(output.option) + full +
                                   (other_is_report ? " --report " : " --wav ") + path(other));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.output.find("intro: " + full + ": cannot write: No space left on device"),
                  std::string::npos)
            << result.output;
        EXPECT_TRUE(std::filesystem::is_character_file(full));
        EXPECT_EQ(host::testing::read_text(path(other)), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
    }
    host::testing::make_device(path("full.dsm"), host::testing::kFullDevice);
    Invocation dump = invoke("--dump-module " + path("full.dsm"));
    EXPECT_EQ(dump.exit_status, 1);
    EXPECT_NE(dump.output.find("No space left on device"), std::string::npos) << dump.output;
    EXPECT_TRUE(std::filesystem::is_character_file(path("full.dsm")));
}

TEST_F(IntroCommand, AFailedRunReplacesNoFile) {
    host::testing::write_text(path("kept.wav"), "old");
    Invocation result = invoke("--headless --seconds 1 --wav " + path("kept.wav") +
                               " --screenshot 0:" + path("s.png"));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("no frame was shown"), std::string::npos) << result.output;
    EXPECT_EQ(host::testing::read_text(path("kept.wav")), "old");
    EXPECT_EQ(host::testing::entries(folder_), "kept.wav");
}

TEST_F(IntroCommand, AReportToTheFileOfStandardOutputFollowsWhatWasPrinted) {
    std::filesystem::create_symlink("/proc/self/fd/1", path("my-stdout"));
    Invocation result = invoke("--headless --seconds 1 --no-sound-card --report " +
                               path("my-stdout") + " >" + path("out.txt"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::is_symlink(path("my-stdout")));
    const std::string printed = host::testing::read_text(path("out.txt"));
    EXPECT_EQ(printed.rfind("This program requires Microsoft Windows.", 0), 0u) << printed;
    EXPECT_NE(printed.find("{\"virtual_seconds\": 1.0"), std::string::npos) << printed;
}

TEST_F(IntroCommand, AVideoThroughASymlinkOrToAFullDevice) {
    if (invoke("-version", "ffprobe").exit_status != 0) GTEST_SKIP() << "ffmpeg is not installed";
    std::filesystem::create_symlink("real.mp4", path("link.mp4"));
    Invocation linked = invoke("--headless --seconds 1 --video " + path("link.mp4"));
    EXPECT_EQ(linked.exit_status, 0) << linked.output;
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.mp4")));
    EXPECT_GT(file_bytes("real.mp4").size(), 1000u);
    EXPECT_EQ(host::testing::entries(folder_), "link.mp4 real.mp4");
    if (!host::testing::make_device(path("full.mp4"), host::testing::kFullDevice))
        GTEST_SKIP() << "this process may not make device nodes";
    Invocation full = invoke("--headless --seconds 1 --video " + path("full.mp4"));
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_NE(full.output.find(path("full.mp4") + ": cannot write: No space left on device"),
              std::string::npos)
        << full.output;
    EXPECT_TRUE(std::filesystem::is_character_file(path("full.mp4")));
    EXPECT_EQ(host::testing::entries(folder_), "full.mp4 link.mp4 real.mp4");
}

}  // namespace
}  // namespace e2e
