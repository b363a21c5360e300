// SIGINT and SIGTERM end a headless run, a render and live play cleanly: what was captured so
// far is written as valid files, nothing hidden or partial is left, and the exit status is
// 130 or 143.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "intro/intro.h"
#include "tests/e2e/intro_command.h"
#include "tests/host/background_run.h"
#include "tests/host/output_targets.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using host::testing::complete_wav_data_bytes;
using host::testing::entries;
using host::testing::read_text;

// The size of the largest hidden file in `folder`, or 0: a capture in progress.
uintmax_t hidden_bytes(const fs::path& folder) {
    uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".") && entry.is_regular_file()) {
            largest = std::max(largest, entry.file_size());
        }
    }
    return largest;
}

struct Interrupted {
    const char* what;
    std::function<std::string(const fs::path& out, const fs::path& song)> command;
    // The capture has begun when a hidden file has this many bytes; 0: the run has begun after
    // a second and a half.
    uintmax_t ready_bytes;
    std::function<void(const fs::path& out, const std::string& messages)> check;
};

class Interruption : public IntroCommand {
  protected:
    bool have_ffmpeg() { return invoke("-version", "ffprobe").exit_status == 0; }
};

TEST_F(Interruption, EndsEveryKindOfRunWithWhatWasCapturedSoFar) {
    const fs::path song = folder_ / "song.dsm";
    host::testing::write_text(
        song, std::string(intro_module_bytes().begin(), intro_module_bytes().end()));
    const bool ffmpeg = have_ffmpeg();
    const Interrupted runs[] = {
        {"a headless run",
         [&](const fs::path& out, const fs::path&) {
             return std::string(INTRO_EXECUTABLE) + " --headless --wav " +
                    (out / "w.wav").string() + " --report " + (out / "r.json").string() +
                    (ffmpeg ? " --video " + (out / "v.mp4").string() : "");
         },
         20000,
         [&](const fs::path& out, const std::string& messages) {
             EXPECT_GT(complete_wav_data_bytes(read_text(out / "w.wav")), 10000);
             const std::string report = read_text(out / "r.json");
             EXPECT_EQ(report.rfind("{\"virtual_seconds\": ", 0), 0u) << report;
             EXPECT_GT(std::stod(report.substr(20)), 0.5) << report;
             EXPECT_NE(messages.find("intro: stopped by SIG"), std::string::npos) << messages;
             if (!ffmpeg) {
                 EXPECT_EQ(entries(out), "r.json w.wav");
                 return;
             }
             EXPECT_EQ(entries(out), "r.json v.mp4 w.wav");
             Invocation streams = invoke(
                 "-v error -show_entries stream=codec_type -of csv=p=0 " + (out / "v.mp4").string(),
                 "ffprobe");
             EXPECT_EQ(streams.output, "video\naudio\n");
         }},
        {"a render",
         [](const fs::path& out, const fs::path& input) {
             return std::string(DSMPLAY_EXECUTABLE) + " --render --seconds 86400 -o " +
                    (out / "song.wav").string() + " " + input.string();
         },
         100'000,
         [](const fs::path& out, const std::string& messages) {
             const int64_t data = complete_wav_data_bytes(read_text(out / "song.wav"));
             EXPECT_GT(data, 100'000);
             EXPECT_LT(data, int64_t(86400) * 22050);
             EXPECT_NE(messages.find("holds what was rendered"), std::string::npos) << messages;
             EXPECT_EQ(entries(out), "song.wav");
         }},
        {"live play",
         [](const fs::path&, const fs::path& input) {
             return "env SDL_AUDIODRIVER=dummy " + std::string(DSMPLAY_EXECUTABLE) + " " +
                    input.string() + " </dev/null";
         },
         0,
         [](const fs::path& out, const std::string& messages) {
             EXPECT_NE(messages.find("song.dsm: played "), std::string::npos) << messages;
             EXPECT_EQ(entries(out), "");
         }},
    };
    for (const Interrupted& run : runs) {
        for (int signal_number : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(run.what) +
                         (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
            const fs::path out = folder_ / "out";
            fs::remove_all(out);
            fs::create_directories(out);
            const fs::path messages = folder_ / "messages.txt";
            host::testing::BackgroundRun program(run.command(out, song) + " >" + messages.string() +
                                                 " 2>&1");
            if (run.ready_bytes > 0) {
                ASSERT_TRUE(
                    host::testing::wait_for([&] { return hidden_bytes(out) >= run.ready_bytes; }));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            }
            EXPECT_EQ(program.signal_and_wait(signal_number), 128 + signal_number);
            run.check(out, read_text(messages));
        }
    }
}

}  // namespace
}  // namespace e2e
