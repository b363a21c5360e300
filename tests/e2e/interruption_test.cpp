// SIGINT and SIGTERM end a headless run, a render and live play cleanly: what was captured so
// far is written as valid files where nothing had that name, a file that was there is left as
// it was with the capture kept beside it as NAME.interrupted.EXT, and the exit status is 130 or
// 143. SIGKILL leaves nothing behind: the outputs are written unnamed until they are complete.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "intro/intro.h"
#include "tests/e2e/intro_command.h"
#include "tests/host/background_run.h"
#include "tests/host/decoded_sound.h"
#include "tests/host/output_targets.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using host::testing::complete_wav_data_bytes;
using host::testing::entries;
using host::testing::read_text;

const std::string kOld = "what the user had";

// Where an interrupted run put the capture of the output `name`.
using CaptureOf = std::function<fs::path(const std::string& name)>;

struct Interrupted {
    const char* what;
    std::vector<std::string> outputs;  // names in the output folder
    std::function<std::string(const fs::path& out, const fs::path& song)> command;
    // The capture has begun when a file the program writes in the output folder has this many
    // bytes; 0: the run has begun after a second and a half.
    uintmax_t ready_bytes;
    std::function<void(const CaptureOf& capture, const std::string& messages)> check;
};

class Interruption : public IntroCommand {
  protected:
    bool have_ffmpeg() { return invoke("-version", "ffprobe").exit_status == 0; }

    fs::path song() {
        fs::path song = folder_ / "song.dsm";
        host::testing::write_text(
            song, std::string(intro_module_bytes().begin(), intro_module_bytes().end()));
        return song;
    }

    // Starts `command` with its messages in messages.txt and waits until it is under way.
    std::unique_ptr<host::testing::BackgroundRun> start(const std::string& command,
                                                        const fs::path& out, uintmax_t ready) {
        auto program = std::make_unique<host::testing::BackgroundRun>(
            command + " >" + (folder_ / "messages.txt").string() + " 2>&1");
        if (ready > 0) {
            EXPECT_TRUE(host::testing::wait_for(
                [&] { return host::testing::largest_open_file(program->pid(), out) >= ready; }));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        return program;
    }

    std::vector<Interrupted> runs() {
        const bool ffmpeg = have_ffmpeg();
        std::vector<std::string> intro_outputs{"r.json", "s.png", "w.wav"};
        if (ffmpeg) {
            intro_outputs.emplace_back("v.mp4");
        }
        return {
            {"a headless run", intro_outputs,
             [&, ffmpeg](const fs::path& out, const fs::path&) {
                 return "env TMPDIR=" + (folder_ / "tmp").string() + " " + INTRO_EXECUTABLE +
                        " --headless --wav " + (out / "w.wav").string() + " --report " +
                        (out / "r.json").string() +
                        " --screenshot 0.5:" + (out / "s.png").string() +
                        (ffmpeg ? " --video " + (out / "v.mp4").string() : "");
             },
             20000,
             [this, ffmpeg](const CaptureOf& capture, const std::string& messages) {
                 EXPECT_GT(complete_wav_data_bytes(read_text(capture("w.wav"))), 10000);
                 const std::string report = read_text(capture("r.json"));
                 EXPECT_EQ(report.rfind("{\"virtual_seconds\": ", 0), 0u) << report;
                 EXPECT_GT(std::stod(report.substr(20)), 0.5) << report;
                 EXPECT_EQ(read_text(capture("s.png")).substr(1, 3), "PNG");
                 EXPECT_NE(messages.find("intro: stopped by SIG"), std::string::npos) << messages;
                 if (ffmpeg) {
                     Invocation streams =
                         invoke("-v error -show_entries stream=codec_type -of csv=p=0 " +
                                    capture("v.mp4").string(),
                                "ffprobe");
                     EXPECT_EQ(streams.output, "video\naudio\n");
                 }
             }},
            {"a render",
             {"song.wav"},
             [](const fs::path& out, const fs::path& input) {
                 return std::string(DSMPLAY_EXECUTABLE) + " --render --seconds 86400 -o " +
                        (out / "song.wav").string() + " " + input.string();
             },
             100'000,
             [](const CaptureOf& capture, const std::string&) {
                 const int64_t data = complete_wav_data_bytes(read_text(capture("song.wav")));
                 EXPECT_GT(data, 100'000);
                 EXPECT_LT(data, int64_t(86400) * 22050);
             }},
            {"a FLAC render",
             {"song.flac"},
             [](const fs::path& out, const fs::path& input) {
                 return std::string(DSMPLAY_EXECUTABLE) + " --render --hq --seconds 86400 -o " +
                        (out / "song.flac").string() + " " + input.string();
             },
             100'000,
             [](const CaptureOf& capture, const std::string&) {
                 // A whole stream, its header completed with the length that was rendered.
                 const host::testing::DecodedSound flac =
                     host::testing::decode_sound(capture("song.flac").string());
                 ASSERT_TRUE(flac.opened);
                 EXPECT_GT(flac.whole.size(), size_t{2} * 48000);
                 EXPECT_EQ(flac.whole.size(), 2 * size_t(flac.info.frames));
                 EXPECT_FALSE(flac.title.empty());
             }},
            {"live play",
             {},
             [](const fs::path&, const fs::path& input) {
                 return "env SDL_AUDIODRIVER=dummy " + std::string(DSMPLAY_EXECUTABLE) + " " +
                        input.string() + " </dev/null";
             },
             0,
             [](const CaptureOf&, const std::string& messages) {
                 // Not on a terminal: the song's one line, said as it started.
                 EXPECT_NE(messages.find("playing "), std::string::npos) << messages;
                 EXPECT_NE(messages.find("song.dsm ("), std::string::npos) << messages;
             }},
        };
    }
};

// "NAME.interrupted.EXT" for "NAME.EXT".
std::string interrupted(const std::string& name) {
    const fs::path path(name);
    return path.stem().string() + ".interrupted" + path.extension().string();
}

TEST_F(Interruption, EndsEveryKindOfRunWithWhatWasCapturedSoFar) {
    const fs::path input = song();
    const fs::path out = folder_ / "out";
    for (const Interrupted& run : runs()) {
        for (int signal_number : {SIGINT, SIGTERM}) {
            for (bool existing : {false, true}) {
                SCOPED_TRACE(std::string(run.what) +
                             (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM") +
                             (existing ? ", onto existing files" : ", onto new files"));
                fs::remove_all(out);
                fs::remove_all(folder_ / "tmp");
                fs::create_directories(out);
                fs::create_directories(folder_ / "tmp");
                std::vector<std::string> listing;
                for (const std::string& name : run.outputs) {
                    listing.push_back(name);
                    if (existing) {
                        host::testing::write_text(out / name, kOld);
                        listing.push_back(interrupted(name));
                    }
                }
                std::sort(listing.begin(), listing.end());
                auto program = start(run.command(out, input), out, run.ready_bytes);
                EXPECT_EQ(program->signal_and_wait(signal_number), 128 + signal_number);
                const std::string messages = read_text(folder_ / "messages.txt");
                run.check(
                    [&](const std::string& name) {
                        return out / (existing ? interrupted(name) : name);
                    },
                    messages);
                for (const std::string& name : run.outputs) {
                    if (existing) {
                        EXPECT_EQ(read_text(out / name), kOld) << name;
                        const std::string said = (out / name).string() +
                                                 ": left as it was, since the run was stopped; "
                                                 "what was written is in " +
                                                 (out / interrupted(name)).string() + "\n";
                        EXPECT_NE(messages.find(said), std::string::npos) << messages;
                    }
                }
                std::string expected;
                for (const std::string& name : listing) {
                    expected += (expected.empty() ? "" : " ") + name;
                }
                EXPECT_EQ(entries(out), expected);
                EXPECT_EQ(entries(folder_ / "tmp"), "");
            }
        }
    }
}

// A capture kept beside a file left as it was never takes the place of another such capture.
TEST_F(Interruption, AKeptCaptureTakesTheNextFreeName) {
    const fs::path input = song();
    const fs::path out = folder_ / "out";
    fs::create_directories(out);
    host::testing::write_text(out / "song.wav", kOld);
    host::testing::write_text(out / "song.interrupted.wav", kOld);
    auto program = start(std::string(DSMPLAY_EXECUTABLE) + " --render --seconds 86400 -o " +
                             (out / "song.wav").string() + " " + input.string(),
                         out, 100'000);
    EXPECT_EQ(program->signal_and_wait(SIGINT), 130);
    EXPECT_EQ(entries(out), "song.interrupted-2.wav song.interrupted.wav song.wav");
    EXPECT_EQ(read_text(out / "song.wav"), kOld);
    EXPECT_EQ(read_text(out / "song.interrupted.wav"), kOld);
    EXPECT_GT(complete_wav_data_bytes(read_text(out / "song.interrupted-2.wav")), 100'000);
    EXPECT_EQ(read_text(folder_ / "messages.txt"),
              "dsmplay: " + (out / "song.wav").string() +
                  ": left as it was, since the run was stopped; what was written is in " +
                  (out / "song.interrupted-2.wav").string() + "\n");
}

// A run killed in the middle leaves nothing: no partial file beside the outputs, no picture or
// sound of the video, no ffmpeg messages in the temporary folder; what was there stays.
TEST_F(Interruption, SigkillInTheMiddleLeavesNothingBehind) {
    const fs::path input = song();
    const fs::path out = folder_ / "out";
    for (const Interrupted& run : runs()) {
        if (run.outputs.empty()) {
            continue;
        }
        SCOPED_TRACE(run.what);
        fs::remove_all(out);
        fs::remove_all(folder_ / "tmp");
        fs::create_directories(out);
        fs::create_directories(folder_ / "tmp");
        host::testing::write_text(out / run.outputs.front(), kOld);
        auto program = start(run.command(out, input), out, run.ready_bytes);
        EXPECT_EQ(program->signal_and_wait(SIGKILL), 128 + SIGKILL);
        // ffmpeg, in a process group of its own, finishes on its own: give it the time.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(entries(out), run.outputs.front());
        EXPECT_EQ(read_text(out / run.outputs.front()), kOld);
        EXPECT_EQ(entries(folder_ / "tmp"), "");
    }
}

}  // namespace
}  // namespace e2e
