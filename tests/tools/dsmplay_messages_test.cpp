// What dsmplay says when a render would be too long, how a render larger than a RIFF file is
// written, what a conversion interrupted after it was written says, and where a render or a
// conversion goes without -o.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "hq/hq_mixer.h"
#include "playback/offline_song.h"
#include "playback/song_render.h"
#include "tests/host/background_run.h"
#include "tests/host/output_targets.h"
#include "tests/host/sound_readers.h"
#include "tests/host/wav_chunks.h"
#include "tests/import/mod_builder.h"
#include "tests/player/module_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace {

using namespace test_module;

// 128 order entries of 64 rows at 127 ticks a row and tempo 255: nearly three hours a pass.
std::vector<uint8_t> long_song() {
    ModuleBuilder b;
    b.channels = 1;
    b.speed = 127;
    b.tempo = 255;
    b.orders.assign(128, 0);
    b.add_sample({.data = ramp(16)});
    b.event(0, 0, 0, {.note = 25, .instrument = 1});
    return b.build();
}

// A render too long for a day names the option that set its length, and --seconds, which
// renders any song.
TEST_F(DsmplayCli, ARenderTooLongNamesTheOptionThatMadeItSo) {
    const std::string input = write("long.dsm", long_song());
    const struct {
        const char* arguments;
        std::string message;
    } cases[] = {
        {"--render --repeat 10 ",
         "10 pass(es) of the song last longer than 24 hours; give a "
         "smaller --repeat or --seconds"},
        {"--render --hq --rate 96000 --repeat 9 ",
         "9 pass(es) of the song last longer than 24 hours; give a smaller --repeat or --seconds"},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.arguments);
        const ProgramRun refused = dsmplay(run.arguments + input);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.output, "dsmplay: " + input + ": " + run.message + "\n");
        EXPECT_EQ(host::testing::entries(dir_), "long.dsm");
    }
}

// Two passes of the long song at 96,000 Hz are 7.8 GB: an RF64 file, whose header says so before
// the first sample. Stopped early, it keeps its layout with the sizes of what was rendered, and
// the system's readers find every frame.
TEST_F(DsmplayCli, ARenderLargerThanARiffFileHoldsIsRf64) {
    const std::string input = write("long.dsm", long_song());
    uint64_t frames = 0;
    ASSERT_TRUE(playback::run_offline_song(long_song(), hq::sequencer_rate_hz(96000), [&] {
        frames = playback::song_frames(2, true, 96000);
    }));
    ASSERT_GT(4 * frames, uint64_t{0xFFFF'FFFF});
    const std::string render = DSMPLAY_EXECUTABLE " --render --hq --rate 96000 --repeat 2 ";
    const std::string header_path = (dir_ / "header").string();
    run_shell(render + "-o - " + input + " 2>/dev/null | head -c 4096 >" + header_path);
    const std::vector<uint8_t> header = read_all(header_path);
    const host::testing::WavChunks planned = host::testing::wav_chunks(header);
    EXPECT_EQ(planned.form, "RF64");
    ASSERT_NE(planned.find("data"), nullptr);
    EXPECT_EQ(planned.find("data")->size, 4 * frames);
    EXPECT_EQ(host::testing::wav_info(header).at("INAM"), "test module");

    const fs::path output = dir_ / "long.wav";
    host::testing::BackgroundRun stopped(render + "-o " + output.string() + " " + input +
                                         " 2>/dev/null");
    EXPECT_TRUE(host::testing::wait_for(
        [&] { return host::testing::largest_open_file(stopped.pid(), dir_) >= 1'000'000; }));
    EXPECT_EQ(stopped.signal_and_wait(SIGINT), 130);
    const std::vector<uint8_t> wav = read_all(output);
    const host::testing::WavChunks written = host::testing::wav_chunks(wav);
    EXPECT_EQ(written.form, "RF64");
    ASSERT_NE(written.find("data"), nullptr);
    const uint64_t data_bytes = written.find("data")->size;
    EXPECT_EQ(written.find("data")->at + data_bytes, wav.size());
    EXPECT_EQ(written.riff_size, wav.size() - 8);
    for (const auto& [tool, read] : host::testing::frames_read_by_tools(output.string())) {
        EXPECT_EQ(read, std::to_string(data_bytes / 4) + "\n") << tool;
    }
}

// Without -o, a render and a conversion go beside the module, wherever dsmplay runs, as the
// help says.
TEST_F(DsmplayCli, WithoutAnOutputTheFileGoesBesideTheModule) {
    fs::create_directories(dir_ / "songs");
    fs::create_directories(dir_ / "elsewhere");
    test_mod::ModBuilder mod;
    mod.samples.push_back({.data = test_mod::ramp(64)});
    mod.cell(0, 0, 0, {.period = 428, .sample = 1});
    const std::string input = write("songs/song.mod", mod.build());
    const std::string there = "cd " + (dir_ / "elsewhere").string() + " && " DSMPLAY_EXECUTABLE " ";
    EXPECT_EQ(dsmplay(there + "--render --seconds 0.1 " + input, true).status, 0);
    EXPECT_EQ(dsmplay(there + "--convert " + input, true).status, 0);
    EXPECT_EQ(host::testing::entries(dir_ / "songs"), "song.dsm song.mod song.wav");
    EXPECT_EQ(host::testing::entries(dir_ / "elsewhere"), "");
    const std::string help = dsmplay("--help").output;
    EXPECT_NE(help.find("  -o OUT.wav     the sound file (default: beside the module, its name "
                        "with the\n                 format's extension)"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("  --convert      the module as DSM (-o OUT.dsm, default: beside the "
                        "module, its\n                 name with .dsm)\n"),
              std::string::npos)
        << help;
}

// A conversion that has written its whole file and is then interrupted says what it wrote.
TEST_F(DsmplayCli, AConversionInterruptedOnceWrittenSaysWhatItWrote) {
    ModuleBuilder b;  // more than a pipe holds, so that the write waits for its reader
    b.channels = 1;
    b.orders = {0};
    b.add_sample({.data = ramp(60000)});
    b.add_sample({.data = ramp(60000)});
    const std::vector<uint8_t> module = b.build();
    const std::string input = write("big.dsm", module);
    const fs::path fifo = dir_ / "fifo", errors = dir_ / "errors";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host::testing::BackgroundRun convert(DSMPLAY_EXECUTABLE " --convert -o - " + input + " >" +
                                         fifo.string() + " 2>" + errors.string());
    const int reader = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    ASSERT_LT(size_t(capacity), module.size());
    int waiting = 0;
    ASSERT_TRUE(host::testing::wait_for(
        [&] { return ioctl(reader, FIONREAD, &waiting) == 0 && waiting == capacity; },
        std::chrono::seconds(10)))
        << waiting << " bytes: " << host::testing::read_text(errors);
    kill(convert.pid(), SIGINT);
    std::vector<uint8_t> received;
    uint8_t chunk[4096];
    for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) {
        received.insert(received.end(), chunk, chunk + n);
    }
    close(reader);
    EXPECT_EQ(convert.wait(), 130);
    EXPECT_EQ(received, module);
    EXPECT_EQ(host::testing::read_text(errors),
              "dsmplay: stopped by SIGINT; standard output holds the whole conversion\n");
}

}  // namespace
