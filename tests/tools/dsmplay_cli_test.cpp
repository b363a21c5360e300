// The dsmplay program as a user runs it: exit statuses, messages, and a WAV that holds exactly
// the player's output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host/cli/version.h"
#include "host/output/loudness_meter.h"
#include "hq/hq_mixer.h"
#include "playback/offline_song.h"
#include "player/module_format.h"
#include "player/offline_render.h"
#include "tests/host/output_targets.h"
#include "tests/host/wav_chunks.h"
#include "tests/player/module_builder.h"
#include "tests/tools/dsmplay_run.h"

using namespace test_module;
namespace fs = std::filesystem;

namespace {

// The song behind most of the expected numbers in the tests below: 64 rows of one tick each at
// tempo 125, which is 64 * 0.02 = 1.28 s. Channel 1 plays an octave above channel 0, at volume 20
// and with an effect, so that the two channels differ in what they play and in how they are shown.
// A change here moves sizes, durations, trace lines and tags in other tests.
std::vector<uint8_t> small_song() {
    ModuleBuilder b;
    b.channels = 2;
    b.speed = 1;
    b.orders = {0};
    b.add_sample({.data = ramp(2000), .loop_start = 500, .loop_end = 2000});
    b.event(0, 0, 0, {.note = 25, .instrument = 1});
    b.event(0, 0, 1, {.note = 37, .instrument = 1, .volume = 20, .effect = fx(4, 0x48)});
    return b.build();
}

TEST_F(DsmplayCli, RenderWritesThePlayersOutputForOnePass) {
    const auto module = small_song();
    const std::string input = write("song.dsm", module);
    const ProgramRun run = dsmplay("--render --rate 11025 " + input);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto wav = read_all(dir_ / "song.wav");

    // The division in parentheses gives whole samples per tick and has to round down before the
    // multiplication: 11025 * 640 / 32000 is 220.5, taken as 220, so the pass has 64 * 220 =
    // 14,080 samples and not 14,112.
    const size_t samples = 64UL * (11025 * 640 / (125 * 256));  // 64 rows at speed 1
    ASSERT_EQ(wav.size(), 44 + samples);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // The two low bytes of the rate, least significant first. They are enough because 11,025 is
    // below 65,536.
    EXPECT_EQ(wav[24] | wav[25] << 8, 11025);
    EXPECT_EQ(wav[34], 8);
    std::vector<uint8_t> expected(samples);
    // The expected samples come from the player itself, run in this process over the same module
    // at the same rate, so the file is compared byte for byte with the mix and not with a stored
    // copy.
    ASSERT_TRUE(playback::run_offline_song(module, 11025, [&] { mix_render(expected); }));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav.begin() + 44));
}

// Reads a little-endian 32-bit value. The top byte is widened to unsigned before its shift, as it
// would otherwise be shifted as a signed int and a value of 128 or more would reach the sign bit.
uint32_t word32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

// Takes the samples from the data chunk wherever it lies, since tags can come before it and a
// fixed offset of 44 would then be wrong. Left and right alternate in the result.
std::vector<int16_t> pcm16(const std::vector<uint8_t>& wav) {
    const std::span<const uint8_t> data = host::testing::wav_data(wav);
    std::vector<int16_t> out;
    // Written as i + 1 < size so that an odd last byte is left out and an empty chunk gives no
    // turn; size - 1 would wrap around at 0.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        out.push_back(int16_t(data[i] | data[i + 1] << 8));
    }
    return out;
}

TEST_F(DsmplayCli, RenderHqWritesTheMixersStereoFramesForOnePass) {
    const auto module = small_song();
    const std::string input = write("song.dsm", module);
    const ProgramRun run = dsmplay("--render --hq " + input);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto wav = read_all(dir_ / "song.wav");

    // Here the division is exact: 48000 * 640 / 32000 = 960 frames a tick, and 61,440 in the pass.
    const size_t frames = 64UL * (48000 * 640 / (125 * 256));  // 64 rows at speed 1
    // A frame is two channels of two bytes.
    ASSERT_EQ(host::testing::wav_data(wav).size(), 4 * frames);
    // The song's tags come before the data; the authentic render's file has none.
    EXPECT_EQ(host::testing::wav_info(wav),
              (std::map<std::string, std::string>{{"INAM", "test module"},
                                                  {"ISFT", cli::program_and_version("dsmplay")},
                                                  {"ICMT", "sample"}}));
    // These fixed offsets hold although the file has tags, because the format chunk comes first
    // and the tags lie after it.
    EXPECT_EQ(wav[22], 2);                   // channels
    EXPECT_EQ(word32(wav, 24), 48000u);      // rate
    EXPECT_EQ(word32(wav, 28), 4 * 48000u);  // bytes per second
    EXPECT_EQ(wav[34], 16);                  // bits
    std::vector<int16_t> expected(2 * frames);
    // The song is sequenced at the rate that sequencer_rate_hz derives from the output rate, while
    // the mixer, with default settings, fills the buffer with frames at 48,000 Hz.
    ASSERT_TRUE(playback::run_offline_song(module, hq::sequencer_rate_hz(48000), [&] {
        hq::Mixer hq({});
        hq.render(expected);
    }));
    EXPECT_EQ(pcm16(wav), expected);
}

TEST_F(DsmplayCli, RenderHqRateRepeatsAndStereo) {
    const std::string input = write("song.dsm", small_song());
    const fs::path out = dir_ / "x.wav";
    // At 96,000 Hz each of the player's samples at 24,000 Hz is four frames.
    ASSERT_EQ(
        dsmplay("--render --hq --rate 96000 --repeat 2 -o " + out.string() + " " + input).status,
        0);
    // Bytes per frame, passes, rows, then frames per tick: 96000 * 640 / 32000 = 1,920, written as
    // 2 * 960. That makes 983,040 bytes.
    EXPECT_EQ(host::testing::wav_data(read_all(out)).size(), 4u * 2 * 64 * 2 * 960);
    // With no separation both sides are the same.
    ASSERT_EQ(
        dsmplay("--render --hq --stereo 0 --seconds 0.5 -o " + out.string() + " " + input).status,
        0);
    const auto mono = pcm16(read_all(out));
    // Half a second is 24,000 frames of two values each.
    ASSERT_EQ(mono.size(), 2u * 24000);
    size_t differing = 0;
    for (size_t i = 0; i < mono.size(); i += 2) {
        // Counting the frames that differ gives one failure with a total, where a check in the
        // loop could give thousands.
        differing += mono[i] != mono[i + 1];
    }
    EXPECT_EQ(differing, 0u);
    // The same render at the default separation is the control: unless its sides differ in many of
    // the 24,000 frames, the zero above would prove nothing about --stereo.
    ASSERT_EQ(dsmplay("--render --hq --seconds 0.5 -o " + out.string() + " " + input).status, 0);
    const auto apart = pcm16(read_all(out));
    differing = 0;
    for (size_t i = 0; i < apart.size(); i += 2) {
        differing += apart[i] != apart[i + 1];
    }
    EXPECT_GT(differing, 10000u);
}

// --normalize renders twice: the second time at the integrated loudness of -16 LUFS with true
// peaks at most -1 dBTP. --gain moves the level by as many decibels, and --interpolation
// changes how the samples are read.
TEST_F(DsmplayCli, RenderHqNormalizeGainAndInterpolation) {
    const std::string input = write("song.dsm", small_song());
    const fs::path out = dir_ / "x.wav";
    // Each call renders three seconds over the same file and leaves it there, and the code below
    // reads that file again after a call. The exit status is checked with EXPECT_EQ because the
    // fatal ASSERT macros cannot be used in a function that returns a value.
    auto loudness = [&](const std::string& options) {
        EXPECT_EQ(
            dsmplay("--render --hq --seconds 3 " + options + " -o " + out.string() + " " + input)
                .status,
            0);
        host::LoudnessMeter meter(48000);
        meter.add(pcm16(read_all(out)));
        return meter.result();
    };
    const host::Loudness normalized = loudness("--normalize");
    EXPECT_NEAR(normalized.integrated_lufs, -16.0, 0.5);
    EXPECT_LE(normalized.true_peak_dbtp, -1.0);
    const double at_0 = loudness("").integrated_lufs;
    EXPECT_NEAR(loudness("--gain -10").integrated_lufs, at_0 - 10, 0.2);
    // Reads the file left by the --gain -10 call just above, so no other render may come between
    // the two.
    const auto sinc = pcm16(read_all(out));
    // Run for its file and not for its result. The gain is the same as in the render before, so
    // that the interpolation is the only option that differs.
    loudness("--gain -10 --interpolation nearest");
    EXPECT_NE(pcm16(read_all(out)), sinc);
}

// A song at tempo 1 has ticks of 2.5 s: at 48,000 Hz more samples than the player's 16-bit count
// holds, so the authentic render refuses it there, and the hq mix plays it.
TEST_F(DsmplayCli, RenderHqPlaysTheSlowestTempoAt48000Hz) {
    auto module = small_song();
    // Written straight into the finished module. A tick is now 48000 * 640 / 256 = 120,000
    // samples, and a 16-bit count ends at 65,535.
    module[kDsmTempo] = 1;
    const std::string input = write("slow.dsm", module);
    const fs::path out = dir_ / "slow.wav";
    EXPECT_EQ(dsmplay("--render --rate 48000 --seconds 1 -o " + out.string() + " " + input).status,
              1);
    ASSERT_EQ(dsmplay("--render --hq --seconds 6 -o " + out.string() + " " + input).status, 0);
    const auto frames = pcm16(read_all(out));
    ASSERT_EQ(frames.size(), 2u * 6 * 48000);
    // A peak above 1000 shows that the six seconds, which reach into the third tick, hold sound
    // and not silence.
    EXPECT_GT(*std::max_element(frames.begin(), frames.end()), 1000);
}

TEST_F(DsmplayCli, RenderLengthBySecondsAndRepeats) {
    const std::string input = write("song.dsm", small_song());
    const fs::path out = dir_ / "x.wav";
    ASSERT_EQ(dsmplay("--render --seconds 0.5 -o " + out.string() + " " + input).status, 0);
    // Without --rate the render is at 22,050 Hz, so half a second is 11,025 one-byte samples.
    EXPECT_EQ(fs::file_size(out), 44u + 11025 + 1);  // a data chunk of odd length is padded
    ASSERT_EQ(dsmplay("--render --repeat 3 -o " + out.string() + " " + input).status, 0);
    // A tick is 22050 * 640 / 32000 = 441 samples, exactly, so three passes are 84,672 bytes: an
    // even number that needs no padding.
    EXPECT_EQ(fs::file_size(out), 44u + 3 * 64 * 441);
}

TEST_F(DsmplayCli, BrokenModuleIsRefusedWithItsFaultAndNoOutput) {
    auto module = small_song();
    // This byte is the channel count, lowered here from 2 to 1. Channels are numbered from 0, so
    // the event on channel 1 is the second channel's.
    module[37] = 1;  // channel 1's events no longer fit
    const std::string input = write("broken.dsm", module);
    const ProgramRun run = dsmplay("--render " + input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "dsmplay: " + input +
                              ": pattern 0, row 0: event for channel 1, but the module has 1 "
                              "channels\n");
    EXPECT_FALSE(fs::exists(dir_ / "broken.wav"));
    // The other modes refuse the module as well. The empty string is the program run with no mode
    // option at all.
    for (const char* mode : {"--info ", "--patterns ", "--trace ", ""}) {
        EXPECT_EQ(dsmplay(mode + input).status, 1);
    }
}

// The player's machine holds modules up to what 16-bit paragraph addresses reach from the
// module's block: a module of that size plays, one paragraph more is refused.
TEST_F(DsmplayCli, ModulesUpToTheLargestLoadAndOneParagraphMoreIsRefused) {
    auto module = small_song();
    module.resize(
        playback::largest_module_bytes());  // valid, with trailing bytes that nothing reads
    const std::string largest = write("largest.dsm", module);
    const ProgramRun played = dsmplay("--render --seconds 0.2 " + largest);
    EXPECT_EQ(played.status, 0) << played.output;
    // 0.2 s at 22,050 Hz is 4,410 samples, so the module was not just accepted but played.
    EXPECT_EQ(fs::file_size(dir_ / "largest.wav"), 44u + 4410);

    // A paragraph is 16 bytes, the smallest step that needs another paragraph address: 949,216 +
    // 16 gives the 949,232 in the message.
    module.resize(module.size() + 16);
    const std::string huge = write("huge.dsm", module);
    const ProgramRun run = dsmplay("--render " + huge);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "dsmplay: " + huge +
                              ": too large for the player's memory: 949,232 bytes, and the "
                              "player's 16-bit paragraph addresses reach 949,216\n");
    EXPECT_FALSE(fs::exists(dir_ / "huge.wav"));
}

TEST_F(DsmplayCli, SongLongerThanADayIsNotRenderedWhole) {
    // 128 * 64 * 16 * 127 is 16,646,144 ticks, and a tick at tempo 255 lasts 2.5 / 255 s, which
    // makes about 163,200 s.
    ModuleBuilder b;  // 128 entries of 64 rows, each read 16 times at 127 ticks: about 45 hours
    b.channels = 1;
    b.speed = 127;
    b.tempo = 255;
    b.orders.assign(128, 0);
    b.add_sample({.data = ramp(16)});
    for (int r = 0; r < 64; ++r) {
        // Effect E with EF delays the pattern by 15 further turns of the row, hence the 16
        // readings. It stands on all 64 rows.
        b.event(0, uint8_t(r), 0, {.effect = fx(0xE, 0xEF)});
    }
    const std::string input = write("long.dsm", b.build());
    const ProgramRun run = dsmplay("--render " + input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "dsmplay: " + input +
                  ": 1 pass(es) of the song last longer than 24 hours; give --seconds\n");
    EXPECT_FALSE(fs::exists(dir_ / "long.wav"));
    // The limit concerns whole passes: with a length given, the same module renders.
    EXPECT_EQ(dsmplay("--render --seconds 0.1 " + input).status, 0);
}

TEST_F(DsmplayCli, MissingFileAndBadUsage) {
    const ProgramRun missing = dsmplay("--info " + (dir_ / "none.dsm").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "dsmplay: " + (dir_ / "none.dsm").string() +
                                  ": cannot read: No such file or directory\n");
    // A wrong option gives status 2, where a file that fails gives 1. x.dsm does not exist, and
    // the message is about the option alone.
    const ProgramRun usage = dsmplay("--render --rate 2 x.dsm");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.output,
              "dsmplay: --rate: '2' is not a whole number of Hz from 4000 to 48000\n"
              "Try 'dsmplay --help'.\n");
    const ProgramRun help = dsmplay("--help");
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(help.output.rfind("Usage: dsmplay", 0), 0u);
}

TEST_F(DsmplayCli, TraceHasTheColumnsAndOneLinePerTick) {
    const std::string input = write("song.dsm", small_song());
    const ProgramRun run = dsmplay("--trace --seconds 0.05 " + input);
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    std::string header, first, second, third, fourth;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    EXPECT_EQ(header,
              "sample\torder\tpattern\trow\ttick\tspeed\ttempo\t0.period\t0.output_period\t0."
              "volume\t0.output_volume\t0."
              "position\t1.period\t1.output_period\t1.volume\t1.output_volume\t1.position");
    // Channel 1 is an octave up, so its period is half of channel 0's: 214 against 428. Its volume
    // is the 20 from the event, and channel 0 without one starts at 64.
    EXPECT_EQ(first, "0\t0\t0\t0\t0\t1\t125\t428\t428\t64\t64\t0\t214\t214\t20\t20\t0");
    // At speed 1 a tick is a whole row, so the second line is already row 1, tick 0, and starts
    // 441 samples in.
    EXPECT_EQ(second.rfind("441\t0\t0\t1\t0\t1\t125\t", 0), 0u) << second;
    // channel 0 at step 24856/65536 has moved 441 x 0.3793 bytes by the second tick
    EXPECT_NE(second.find("\t428\t428\t64\t64\t167\t"), std::string::npos) << second;
    // 0.05 s at 22,050 Hz is 1,102 samples: ticks at 0, 441 and 882
    EXPECT_EQ(third.rfind("882\t", 0), 0u);
    // The read past the last line fails and leaves the string empty, which shows that no fourth
    // tick was printed.
    EXPECT_TRUE(fourth.empty());
}

TEST_F(DsmplayCli, PatternsShowEveryRowWithItsEvents) {
    const std::string input = write("song.dsm", small_song());
    const ProgramRun run = dsmplay("--patterns " + input);
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    std::string title, row0, row1;
    std::getline(lines, title);
    std::getline(lines, row0);
    std::getline(lines, row1);
    EXPECT_EQ(title, "pattern 0");
    // Channel 0's event has no volume and no effect, and both show as dots. On channel 1 the
    // effect is printed as one hex number, command 4 followed by parameter 48.
    EXPECT_EQ(row0, "00 | C-2 01 .. ... | C-3 01 20 448");
    EXPECT_EQ(row1, "01 | ... .. .. ... | ... .. .. ...");
    // One title line and 64 rows.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 65);
}

TEST_F(DsmplayCli, InfoShowsHeaderSamplesAndDuration) {
    const std::string input = write("song.dsm", small_song());
    const ProgramRun text = dsmplay("--info " + input);
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("channels       2\n"), std::string::npos);
    // 64 ticks of 441 samples are 28,224 samples, which at 22,050 Hz is exactly 1.28 s.
    EXPECT_NE(text.output.find("duration       0:01.280"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("   1  sample                                  2000    500-2000"),
              std::string::npos)
        << text.output;
    const ProgramRun json = dsmplay("--info --json " + input);
    EXPECT_NE(json.output.find("\"duration_seconds\": 1.280"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"loop_start\": 500, \"loop_end\": 2000"), std::string::npos);
    // At 11,111 Hz the length ends past the middle of a millisecond: the text and the JSON
    // round it alike, to the nearest one.
    const ProgramRun odd_text = dsmplay("--info --rate 11111 " + input);
    // A tick is 11111 * 640 / 32000 = 222.22, taken as 222 samples, so the pass is 14,208 samples
    // or 1.27873 s. Cutting off the digits instead of rounding would show 1.278.
    EXPECT_NE(odd_text.output.find("duration       0:01.279 (then from order 0, row 0)\n"),
              std::string::npos)
        << odd_text.output;
    const ProgramRun odd_json = dsmplay("--info --json --rate 11111 " + input);
    EXPECT_NE(odd_json.output.find("\"duration_seconds\": 1.279,"), std::string::npos)
        << odd_json
               .output;  // The tags a render carries; a song without a title takes its file's name.
    const std::string software = cli::program_and_version("dsmplay");
    EXPECT_NE(text.output.find("tags\n  title        test module\n  software     " + software +
                               "\n  comment      sample\n"),
              std::string::npos)
        << text.output;
    EXPECT_NE(json.output.find("\"tags\": {\"title\": \"test module\", \"software\": \"" +
                               software + "\", \"comment\": \"sample\"}}\n"),
              std::string::npos)
        << json.output;
    std::vector<uint8_t> untitled = small_song();
    // Zeros over the whole title field leave the song untitled, so that the tag has to come from
    // the file name, without its extension.
    std::fill_n(untitled.begin() + kDsmTitle, kDsmTitleLength, uint8_t(0));
    // The single quotes keep the name in one piece in the shell, as it holds a space.
    const ProgramRun named = dsmplay("--info --json '" + write("My Tune.dsm", untitled) + "'");
    EXPECT_NE(named.output.find("\"tags\": {\"title\": \"My Tune\""), std::string::npos)
        << named.output;
}

TEST_F(DsmplayCli, RenderWritesThroughSymlinksDevicesAndFifos) {
    const std::string input = write("song.dsm", small_song());
    const uintmax_t wav_bytes = 44 + 11025 + 1;  // --seconds 0.5, padded
    const std::string render = "--render --seconds 0.5 " + input + " -o ";

    // The link is relative and its target does not exist yet: the render has to create real.wav
    // through the link and not put a file in the link's place.
    fs::create_symlink("real.wav", dir_ / "link.wav");
    ProgramRun linked = dsmplay(render + (dir_ / "link.wav").string());
    EXPECT_EQ(linked.status, 0) << linked.output;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
    EXPECT_EQ(fs::file_size(dir_ / "real.wav"), wav_bytes);

    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // Opening a fifo blocks until its other end is open too, so the render runs in the background
    // while cat reads, and wait holds the shell until the render has ended.
    ProgramRun piped =
        dsmplay("--render --seconds 0.5 -o " + (dir_ / "fifo").string() + " " + input + " & cat " +
                (dir_ / "fifo").string() + " >" + (dir_ / "got.wav").string() + "; wait");
    EXPECT_EQ(piped.status, 0) << piped.output;
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_EQ(fs::file_size(dir_ / "got.wav"), wav_bytes);
    // The full listing also shows that no temporary file was left behind.
    EXPECT_EQ(host::testing::entries(dir_), "fifo got.wav link.wav real.wav song.dsm");

    // Making device nodes needs privileges. The skip ends the test here, so the checks that work
    // without them come first.
    if (!host::testing::make_device(dir_ / "null", host::testing::kNullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    EXPECT_EQ(dsmplay(render + (dir_ / "null").string()).status, 0);
    EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
}

TEST_F(DsmplayCli, ARenderThatCannotBeWrittenNamesTheFileAndRemovesNothing) {
    const std::string input = write("song.dsm", small_song());
    const bool devices = host::testing::make_device(dir_ / "full.wav", host::testing::kFullDevice);
    // The link points to full.wav whether or not the device could be made, so the last listing has
    // it in both cases.
    fs::create_symlink("full.wav", dir_ / "link.wav");
    struct Case {
        std::string output, message;
    };
    const Case cases[] = {
        {(dir_ / "full.wav").string(), "cannot write: No space left on device"},
        {(dir_ / "link.wav").string(), "cannot write: No space left on device"},
        {(dir_ / "none" / "x.wav").string(), "cannot create: No such file or directory"},
        {(dir_ / "none" / "x.flac").string(), "cannot create: No such file or directory"},
    };
    for (const Case& c : cases) {
        // Without the device nothing stands at full.wav, and a render to it or through the link
        // would simply succeed. Those cases are known by the "No space" in their message.
        if (!devices && c.message.find("space") != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(c.output);
        const ProgramRun run = dsmplay("--render --seconds 0.5 -o " + c.output + " " + input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "dsmplay: " + c.output + ": " + c.message + "\n");
    }
    // Clearing away a failed output must not take the user's link or the device with it; the
    // render did not create either.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
    EXPECT_EQ(host::testing::entries(dir_),
              devices ? "full.wav link.wav song.dsm" : "link.wav song.dsm");
    // Placed last so that the cases with a missing folder have run before the test is marked as
    // skipped.
    if (!devices) {
        GTEST_SKIP() << "this process may not make device nodes: devices not tried";
    }
    EXPECT_TRUE(fs::is_character_file(dir_ / "full.wav"));
}

TEST_F(DsmplayCli, DashIsStandardInputAndStandardOutput) {
    const std::string input = write("song.dsm", small_song());
    // The status of a pipeline is that of its last command, here head, so this looks at the output
    // alone.
    const ProgramRun piped = dsmplay("--render --seconds 0.5 -o - - <" + input + " | head -c 4");
    EXPECT_EQ(piped.output, "RIFF");
    // A DSM module converts to itself.
    const ProgramRun converted = dsmplay("--convert -o - - <" + input + " | cmp - " + input);
    EXPECT_EQ(converted.status, 0) << converted.output;
    EXPECT_EQ(converted.output, "");
    const ProgramRun info = dsmplay("--info - <" + input);
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.output.find("channels       2\n"), std::string::npos) << info.output;
    // Without an input name there is nothing to derive an output name from, so this is a usage
    // error, and the listing below shows that no file was made.
    const ProgramRun unnamed = dsmplay("--render - <" + input);
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.output.find("-o is needed when the module comes from standard input"),
              std::string::npos);
    EXPECT_EQ(host::testing::entries(dir_), "song.dsm");
}

TEST_F(DsmplayCli, AnInputThatCannotBeAModuleIsRefusedBeforeItIsReadWhole) {
    struct Case {
        std::string arguments, message;
    };
    // /dev/zero never ends, so the refusal has to come from a limit on what is read. A folder is
    // an error for --trace, which treats it as a file, while --info looks for modules in it.
    const Case cases[] = {
        {"--info /dev/zero",
         "dsmplay: /dev/zero: larger than any module the player can hold (4588542 bytes at "
         "most)\n"},
        {"--info - </dev/zero",
         "dsmplay: standard input: larger than any module the player can hold (4588542 bytes at "
         "most)\n"},
        {"--trace " + dir_.string(), "dsmplay: " + dir_.string() + ": Is a directory\n"},
        {"--info " + dir_.string(), "dsmplay: " + dir_.string() + ": no DSM or MOD module in it\n"},
        {"--render " + (dir_ / "none.dsm").string(),
         "dsmplay: " + (dir_ / "none.dsm").string() + ": cannot read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // timeout turns a read that does not stop into a failed check instead of a test that
        // hangs, as its own exit status is then 124. The string names the executable itself,
        // unlike the calls that pass arguments alone, and so the second argument is true.
        const ProgramRun run = dsmplay("timeout 10 " DSMPLAY_EXECUTABLE " " + c.arguments, true);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.message);
    }
}

// Text that cannot be written fails the command with the reason, except on a closed pipe.
TEST_F(DsmplayCli, TextThatCannotBeWrittenFailsTheCommand) {
    const std::string input = write("song.dsm", small_song());
    const std::string full = (dir_ / "full").string();
    if (!host::testing::make_device(full, host::testing::kFullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    for (const std::string mode :
         {"--info ", "--info --json ", "--patterns ", "--trace ", "--help", "--version"}) {
        SCOPED_TRACE(mode);
        // A space at the end of a mode marks that it takes a file; --help and --version run
        // without one.
        const bool takes_file = mode.back() == ' ';
        std::string command = "(" DSMPLAY_EXECUTABLE " " + mode;
        // The order of the redirections matters: standard error is first joined to the stream that
        // the test captures, and only then does standard output go to the full device. The other
        // way round, the message would be lost in the device as well.
        command.append(takes_file ? input : "").append(" 2>&1 >").append(full).append(")");
        const ProgramRun run = dsmplay(command, true);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "dsmplay: standard output: cannot write: No space left on device\n");
    }
    // A reader that goes away has what it wanted: the command stops at once instead of running
    // a day's ticks, says nothing and ends as the standard tools do then, with exit status 141.
    const std::string errors = (dir_ / "errors").string(), status = (dir_ / "status").string();
    for (const std::string mode : {"--trace --seconds 86400 ", "--render --seconds 86400 -o - ",
                                   "--render --seconds 86400 --format flac -o - ",
                                   "--render --hq --seconds 86400 --format ogg -o - "}) {
        SCOPED_TRACE(mode);
        std::string command = "(" DSMPLAY_EXECUTABLE " " + mode;
        // The status is saved to a file inside the parentheses, because the pipeline itself would
        // report that of head. 141 is 128 + 13, the number of SIGPIPE.
        command.append(input).append(" 2>").append(errors).append("; echo $? >").append(status);
        // The shell waits for the whole pipeline before it runs cat, so both files are complete by
        // then. The errors come first, and an output of just the status therefore shows that there
        // were none.
        command.append(") | head -c 10 >/dev/null; cat ").append(errors).append(" ").append(status);
        const ProgramRun closed = dsmplay(command, true);
        EXPECT_EQ(closed.output, "141\n");
    }
}

TEST_F(DsmplayCli, VersionQuietAndTheEndOfTheOptions) {
    EXPECT_EQ(dsmplay("--version").output, "dsmplay " + std::string(cli::project_version()) + "\n");
    const std::string input = write("-song.dsm", small_song());
    // After -- an argument is a file name even if it starts with a dash, and -q leaves a
    // successful render with nothing to print.
    const ProgramRun ended = dsmplay("--render --seconds 0.1 -q -- " + input);
    EXPECT_EQ(ended.status, 0) << ended.output;
    EXPECT_EQ(ended.output, "");
    EXPECT_TRUE(fs::exists(dir_ / "-song.wav"));
}

}  // namespace

// An output that is the module being read, by whatever name, is refused and the module kept:
// standard input, a hard link, a symlink either way, standard output sent to the module.
TEST_F(DsmplayCli, AnOutputThatIsTheModuleItselfIsRefusedHoweverItIsNamed) {
    const std::string song = write("song.dsm", small_song());
    const std::string hard = (dir_ / "hard.dsm").string(), link = (dir_ / "link.dsm").string();
    // A hard link has a path of its own and is not a symlink that could be resolved, so comparing
    // names does not reveal that it is the same file.
    fs::create_hard_link(song, hard);
    fs::create_symlink("song.dsm", link);
    const std::string overwrites = ": the output would overwrite the input, ";
    // The cases with standard output use >> because the shell would empty the module with > before
    // the program had even started. Their 2>&1 stands first so that the message still reaches the
    // test and does not go into the module.
    const struct {
        const char* what;
        std::string arguments;
        std::string message;
    } cases[] = {
        {"standard input, converted", "--convert -o " + song + " - <" + song,
         song + overwrites + "standard input"},
        {"standard input, rendered", "--render --format wav -o " + song + " - <" + song,
         song + overwrites + "standard input"},
        {"a hard link to the module", "--render --format wav -o " + hard + " " + song,
         hard + overwrites + song},
        {"a symlink to the module", "--convert -o " + link + " " + song, link + overwrites + song},
        {"the module read through a symlink", "--render --format wav -o " + song + " " + link,
         song + overwrites + link},
        {"standard output sent to the module", "--convert -o - " + song + " 2>&1 >>" + song,
         "standard output" + overwrites + song},
        {"text on standard output sent to the module", "--info " + song + " 2>&1 >>" + song,
         "standard output" + overwrites + song},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.what);
        const ProgramRun refused = dsmplay("(" DSMPLAY_EXECUTABLE " " + run.arguments + ")", true);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.output, "dsmplay: " + run.message + "\n");
        // Checked after each case, against a freshly built copy, so that damage is reported for
        // the case that did it.
        EXPECT_EQ(read_all(song), small_song());
        // Nothing was added and none of the three names was removed, so a refused run leaves no
        // partial or temporary output either.
        EXPECT_EQ(host::testing::entries(dir_), "hard.dsm link.dsm song.dsm");
    }
}
