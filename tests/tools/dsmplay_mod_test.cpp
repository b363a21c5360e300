// dsmplay on MOD files: the same modes as for DSM through the conversion, the MOD's own data and
// positions where the user sees them, and refusals that say what a file is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "host/cli/version.h"
#include "import/import.h"
#include "player/module_validation.h"
#include "tests/host/wav_chunks.h"
#include "tests/import/mod_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace {

using test_mod::ModBuilder;

// Runs dsmplay on MOD files made in memory and checks its exit status, the text it prints and the
// files it leaves. The tests build their bytes, mostly with ModBuilder, write them into the test's
// own folder, start the program on that path and read back its output or sound. The song built
// here serves most of them, and their expected strings and rows are worked out from it, so a
// changed cell or sample field changes those too. With pans false, the cell that would hold E8F
// holds E00, which leaves the song without a pan command.
ModBuilder looping_song(bool pans = true) {
    ModBuilder b;
    b.title = "loops";
    b.orders = {0, 1};
    // The loop is given in words of two bytes: a start of 100 is byte 200, and 900 words more end
    // it at 200 + 1800 = 2000, the end of the ramp. The info test expects these byte positions.
    b.samples.push_back({.data = test_mod::ramp(2000),
                         .loop_start_words = 100,
                         .loop_length_words = 900,
                         .finetune = 2,
                         .volume = 50,
                         .name = "ramp"});
    b.cell(0, 0, 0, {.period = 428, .sample = 1, .command = 0xF, .param = 2});
    // E60 marks row 1 as the start of a pattern loop, and E62 on row 3 jumps back to it twice, so
    // rows 1 to 3 are heard three times.
    b.cell(0, 1, 0, {.command = 0xE, .param = 0x60});
    b.cell(0, 2, 1,
           {.period = 214, .sample = 1, .command = 0xE, .param = uint8_t(pans ? 0x8F : 0x00)});
    b.cell(0, 3, 0, {.command = 0xE, .param = 0x62});
    b.cell(1, 0, 2, {.period = 320, .sample = 1, .command = 0x4, .param = 0x48});
    return b;
}

// The authentic render always; the high-quality mix (16-bit stereo at 48,000 Hz) when the MOD
// gives no pan commands, which a module cannot hold.
TEST_F(DsmplayCli, RenderOfAModEqualsRenderOfItsConversion) {
    // The first entry spells out std::tuple so that the element type is deduced from it; the
    // second is then converted to that type. The sizes are a 44-byte header and one second of
    // sound: 22,050 bytes for the authentic render, 48,000 frames of 4 bytes for the other.
    for (const auto& [render, least_bytes, pans] :
         {std::tuple{std::string("--render "), 44u + 22050, true},
          {"--render --hq ", 44u + 4 * 48000, false}}) {
        const std::string mod = write("song.mod", looping_song(pans).build());
        const ProgramRun convert =
            dsmplay("--convert -o " + (dir_ / "song.dsm").string() + " " + mod);
        ASSERT_EQ(convert.status, 0) << convert.output;
        EXPECT_FALSE(validate_module(read_all(dir_ / "song.dsm"), 22050));
        // Since + binds tighter than +=, the command up to a.wav is built first, and the space and
        // the MOD's path are then appended to it.
        ASSERT_EQ(dsmplay(render + "-o " + (dir_ / "a.wav").string() += " " + mod).status, 0);
        ASSERT_EQ(
            dsmplay(render + "-o " + (dir_ / "b.wav").string() + " " + (dir_ / "song.dsm").string())
                .status,
            0);
        const auto a = read_all(dir_ / "a.wav");
        // Without a least size, two empty results would count as equal: read_all gives an empty
        // vector for a file that is missing.
        EXPECT_GT(a.size(), least_bytes) << render;
        EXPECT_EQ(a, read_all(dir_ / "b.wav")) << render;
    }
}

// The right side's share of a 16-bit stereo WAV's level: 0 all left, 1 all right.
double right_share(const std::vector<uint8_t>& wav) {
    const std::span<const uint8_t> data = host::testing::wav_data(wav);
    double left = 0, right = 0;
    // A frame is four bytes, left sample first, each sample low byte first. The cast to int16_t
    // brings back the sign: bytes FF FF make 65535, which becomes -1. An incomplete frame at the
    // end is left out.
    for (size_t at = 0; at + 4 <= data.size(); at += 4) {
        const auto l = double(int16_t(data[at] | data[at + 1] << 8));
        const auto r = double(int16_t(data[at + 2] | data[at + 3] << 8));
        left += l * l;
        right += r * r;
    }
    // The roots turn energy into level, so a left side twice as loud as the right gives 1 / (2 +
    // 1) = 1/3. Silence on both sides gives 0/0, which is not a number and fails the caller's
    // EXPECT_NEAR.
    return std::sqrt(right) / (std::sqrt(left) + std::sqrt(right));
}

// Channel 0 stands on the left; 8FF puts it on the right in the high-quality mix.
TEST_F(DsmplayCli, TheHighQualityMixFollowsTheModsPanning) {
    for (const bool pans : {false, true}) {
        ModBuilder b;
        // 1000 words are 2000 bytes, as long as the ramp, so the note keeps sounding through the
        // rendered second.
        b.samples.push_back({.data = test_mod::ramp(2000), .loop_length_words = 1000});
        b.cell(0, 0, 0,
               {.period = 428, .sample = 1, .command = 0x8, .param = uint8_t(pans ? 0xFF : 0)});
        const std::string mod = write("pan.mod", b.build());
        ASSERT_EQ(dsmplay("--render --hq --seconds 1 -o " + (dir_ / "pan.wav").string() + " " + mod)
                      .status,
                  0);
        const double share = right_share(read_all(dir_ / "pan.wav"));
        // Neither position is hard to one side: the nearer side is expected at twice the level of
        // the other, and FF mirrors what 00 gives.
        EXPECT_NEAR(share, pans ? 2 / 3.0 : 1 / 3.0, 0.02) << pans;
    }
}

// A file that ends inside its sample data plays, the missing bytes as silence, and says so.
TEST_F(DsmplayCli, AModShortOfItsSampleDataPlaysAndSaysSo) {
    std::vector<uint8_t> bytes = looping_song().build();
    // Sample data comes last in a MOD, so the cut takes the final 100 bytes of the only sample and
    // leaves header and patterns whole.
    bytes.resize(bytes.size() - 100);
    const std::string mod = write("short.mod", bytes);
    const ProgramRun render =
        dsmplay("--render --seconds 1 -o " + (dir_ / "short.wav").string() + " " + mod);
    EXPECT_EQ(render.status, 0);
    const std::string note = "the file ends 100 bytes short of its sample data, played as silence";
    // Comparing the whole output also checks that nothing else is printed; a short file earns a
    // note, not a failing status.
    EXPECT_EQ(render.output, "dsmplay: " + mod + ": " + note + "\n");
    const ProgramRun info = dsmplay("--info " + mod);
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.output.find("conversion: " + note), std::string::npos) << info.output;
}

TEST_F(DsmplayCli, ConvertWritesBesideTheInputWithoutO) {
    const std::string mod = write("tune.mod", looping_song().build());
    ASSERT_EQ(dsmplay("--convert " + mod).status, 0);
    const auto converted = read_all(dir_ / "tune.dsm");
    // The same song converted through the library must match byte for byte, so the program may add
    // nothing of its own to the file.
    const auto expected = import::import_song(looping_song().build());
    EXPECT_EQ(converted, expected->dsm);
}

TEST_F(DsmplayCli, InfoOnAModShowsTheModAndTheConversion) {
    const std::string mod = write("song.mod", looping_song().build());
    const ProgramRun text = dsmplay("--info " + mod);
    ASSERT_EQ(text.status, 0) << text.output;
    EXPECT_NE(text.output.find("format         MOD, tag M.K.\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("orders         2: 0 1\n"), std::string::npos);
    EXPECT_NE(text.output.find(
                  "   1  ramp                        2000    200-2000                 2      50\n"),
              std::string::npos)
        << text.output;
    // Playing rows 1 to 3 twice more adds 6 rows to the pattern's 64, and 70 rows need two
    // patterns.
    EXPECT_NE(text.output.find("conversion: 1 pan command heard in the high-quality mix only; 1 "
                               "pattern loop unrolled into 2 "
                               "patterns\n"),
              std::string::npos);
    const ProgramRun json = dsmplay("--info --json " + mod);
    ASSERT_EQ(json.status, 0);
    // rfind with position 0 can match only at the start, so this checks how the output begins.
    EXPECT_EQ(json.output.rfind("{\"format\": \"MOD\", \"tag\": \"M.K.\", \"title\": \"loops\"", 0),
              0u)
        << json.output;
    EXPECT_NE(json.output.find("\"name\": \"ramp\", \"length\": 2000, \"loop_start\": 200, "
                               "\"loop_end\": 2000, \"finetune\": 2, \"volume\": 50}"),
              std::string::npos);
    EXPECT_NE(
        json.output.find("\"conversion\": \"1 pan command heard in the high-quality mix only; 1 "
                         "pattern loop unrolled into 2 "
                         "patterns\", "),
        std::string::npos);
    // The tags a render carries: the MOD's own title and sample names.
    const std::string software = cli::program_and_version("dsmplay");
    // The version comes from the function called above, not from a literal, so a new version
    // number does not break this check.
    EXPECT_NE(text.output.find("tags\n  title        loops\n  software     " + software +
                               "\n  comment      ramp\n"),
              std::string::npos)
        << text.output;
    EXPECT_NE(json.output.find("\"tags\": {\"title\": \"loops\", \"software\": \"" + software +
                               "\", \"comment\": \"ramp\"}}\n"),
              std::string::npos)
        << json.output;
}

// The trace's order and row columns of each row tick.
std::vector<std::string> traced_rows(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    // The first line is read and dropped, since it holds no tick to collect.
    std::getline(lines, line);
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string sample, order, pattern, row, tick;
        fields >> sample >> order >> pattern >> row >> tick;
        // Each row spans several ticks, and keeping only tick 0 lists it once per playing. A row
        // repeated by a loop is therefore listed again, as the trace test needs.
        if (tick == "0") {
            rows.push_back(order.append("/").append(pattern).append("/").append(row));
        }
    }
    return rows;
}

TEST_F(DsmplayCli, TraceOfAModShowsItsOwnOrdersAndRows) {
    const std::string mod = write("song.mod", looping_song().build());
    const ProgramRun run = dsmplay("--trace --seconds 0.5 " + mod);  // 25 ticks at speed 2
    ASSERT_EQ(run.status, 0) << run.output;
    // Ticks 0, 2, 4 and so on up to 24 start 13 rows. Rows 1 to 3 come three times under their MOD
    // numbers, although the converted module holds them unrolled.
    const std::vector<std::string> expected{"0/0/0", "0/0/1", "0/0/2", "0/0/3", "0/0/1",
                                            "0/0/2", "0/0/3", "0/0/1", "0/0/2", "0/0/3",
                                            "0/0/4", "0/0/5", "0/0/6"};
    EXPECT_EQ(traced_rows(run.output), expected);
}

TEST_F(DsmplayCli, PatternsOfAModNameTheUnrolledOnes) {
    const std::string mod = write("song.mod", looping_song().build());
    const ProgramRun run = dsmplay("--patterns " + mod);
    ASSERT_EQ(run.status, 0);
    // The MOD has patterns 0 and 1, so the first unrolled one gets number 2.
    EXPECT_NE(run.output.find("\npattern 2 (MOD pattern 0 with its loops unrolled)\n"),
              std::string::npos);
    // Period 428 reads as C-2, and F02 is the speed command of row 0.
    EXPECT_NE(run.output.find("00 | C-2 01 .. F02 |"), std::string::npos) << run.output;
}

TEST_F(DsmplayCli, FilesThatAreNotModsAreRefusedWithWhatTheyAre) {
    std::vector<uint8_t> xm(4000);
    const std::string magic = "Extended Module: x";
    std::copy(magic.begin(), magic.end(), xm.begin());
    ModBuilder many = looping_song();
    many.tag = "24CH";
    many.channels = 24;
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases{
        {xm, "an XM module, not a MOD or DSM module"},
        {many.build(), "a MOD with 24 channels (tag 24CH); at most 16 channels can be played"},
    };
    for (const auto& [bytes, what] : cases) {
        // The XM bytes get a .mod name too, so the refusal has to come from the content.
        const std::string input = write("song.mod", bytes);
        for (const char* mode : {"--render ", "--info ", "--convert ", ""}) {
            const ProgramRun run = dsmplay(mode + input);
            EXPECT_EQ(run.status, 1) << mode;
            EXPECT_EQ(run.output,
                      std::string("dsmplay: ").append(input).append(": ").append(what) + "\n")
                << mode;
        }
        // Without -o, --render and --convert would write these two names beside the input; a
        // refused file must leave neither behind.
        EXPECT_FALSE(fs::exists(dir_ / "song.wav"));
        EXPECT_FALSE(fs::exists(dir_ / "song.dsm"));
    }
}

// Eight channels with long samples: a module of more than 550 KB once converted, beyond the
// conventional memory that DOS hands out, plays.
TEST_F(DsmplayCli, ALargeModPlays) {
    ModBuilder b;
    b.tag = "8CHN";
    b.channels = 8;
    // Nine samples of 64,000 bytes make 576,000 bytes of sample data alone. Each starts on a row
    // of its own, and the ninth wraps round to channel 0 on row 8.
    for (int s = 0; s < 9; ++s) {
        b.samples.push_back({.data = test_mod::ramp(64000)});
        b.cell(0, s, s % 8, {.period = 428, .sample = uint8_t(s + 1)});
    }
    const auto converted = import::import_song(b.build())->dsm;
    ASSERT_GT(converted.size(), 550'000u);
    const std::string input = write("big.mod", b.build());
    const ProgramRun run = dsmplay("--render --seconds 1 " + input);
    EXPECT_EQ(run.status, 0) << run.output;
    const auto wav = read_all(dir_ / "big.wav");
    ASSERT_EQ(wav.size(), 44u + 22050);
    // In unsigned 8-bit sound 0x80 is silence, so one byte after the header that differs shows
    // that something was heard.
    EXPECT_TRUE(std::any_of(wav.begin() + 44, wav.end(), [](uint8_t v) { return v != 0x80; }));
}

}  // namespace
