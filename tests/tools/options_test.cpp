// dsmplay's command line: what each mode takes, and the messages for bad usage.
#include <gtest/gtest.h>

#include "tools/dsmplay/options.h"

namespace {

std::variant<Options, std::string> parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    return parse_options(list);
}

std::string error_of(std::initializer_list<std::string_view> args) {
    const auto result = parse(args);
    const auto* error = std::get_if<std::string>(&result);
    return error ? *error : "(accepted)";
}

TEST(DsmplayOptions, RenderWithEverything) {
    const auto result =
        parse({"--render", "-o", "out.wav", "--rate", "44100", "--repeat", "3", "song.dsm"});
    const Options& o = std::get<Options>(result);
    EXPECT_EQ(o.mode, Mode::kRender);
    EXPECT_EQ(o.output, "out.wav");
    EXPECT_EQ(o.rate_hz, 44100);
    EXPECT_EQ(o.repeat, 3);
    EXPECT_EQ(o.seconds, std::nullopt);
    EXPECT_EQ(o.input, "song.dsm");
}

TEST(DsmplayOptions, Defaults) {
    const Options o = std::get<Options>(parse({"song.dsm"}));
    EXPECT_EQ(o.mode, Mode::kLive);
    EXPECT_EQ(o.rate_hz, 22050);
    EXPECT_EQ(o.repeat, std::nullopt);
    EXPECT_EQ(std::get<Options>(parse({"--trace", "--seconds", "1.5", "a.dsm"})).seconds, 1.5);
    EXPECT_EQ(std::get<Options>(parse({"--help"})).mode, Mode::kHelp);
    EXPECT_TRUE(std::get<Options>(parse({"--info", "--json", "a.dsm"})).json);
}

TEST(DsmplayOptions, HighQualityMix) {
    const Options render = std::get<Options>(parse({"--render", "--hq", "a.dsm"}));
    EXPECT_TRUE(render.hq);
    EXPECT_EQ(render.rate_hz, 48000u);
    EXPECT_EQ(render.stereo_percent, 50);
    EXPECT_EQ(mixing_rate_hz(render), 48000);
    // Above the player's 16-bit rates the player runs at half the rate.
    const Options fast =
        std::get<Options>(parse({"--hq", "--rate", "96000", "--stereo", "0", "--render", "a.dsm"}));
    EXPECT_EQ(fast.rate_hz, 96000u);
    EXPECT_EQ(fast.stereo_percent, 0);
    EXPECT_EQ(mixing_rate_hz(fast), 48000);
    const Options live = std::get<Options>(parse({"--hq", "--rate", "8000", "a.dsm"}));
    EXPECT_EQ(live.mode, Mode::kLive);
    EXPECT_EQ(live.rate_hz, 8000u);
}

struct BadUsage {
    std::initializer_list<std::string_view> args;
    std::string message;
};

TEST(DsmplayOptions, BadUsage) {
    const BadUsage cases[] = {
        {{}, "no module file given"},
        {{"--render"}, "no module file given"},
        {{"a.dsm", "b.dsm"}, "only one module file can be given"},
        {{"--render", "--info", "a.dsm"}, "--info cannot be combined with --render"},
        {{"--frobnicate", "a.dsm"}, "unknown option --frobnicate"},
        {{"--render", "a.dsm", "-o"}, "-o needs a value"},
        {{"--render", "--rate", "3999", "a.dsm"},
         "--rate must be a whole number of Hz from 4000 to 48000, not '3999'"},
        {{"--render", "--rate", "48001", "a.dsm"},
         "--rate must be a whole number of Hz from 4000 to 48000, not '48001'"},
        {{"--render", "--rate", "22k", "a.dsm"},
         "--rate must be a whole number of Hz from 4000 to 48000, not '22k'"},
        {{"--render", "--seconds", "0", "a.dsm"},
         "--seconds must be a number above 0 and at most 86400, not '0'"},
        {{"--render", "--seconds", "nan", "a.dsm"},
         "--seconds must be a number above 0 and at most 86400, not 'nan'"},
        {{"--render", "--repeat", "0", "a.dsm"},
         "--repeat must be a whole number from 1 to 1000, not '0'"},
        {{"--render", "--seconds", "2", "--repeat", "2", "a.dsm"},
         "--seconds and --repeat cannot both be given"},
        {{"--render", "--rate", "8000", "--rate", "8000", "a.dsm"}, "--rate is given twice"},
        {{"--info", "-o", "x.wav", "a.dsm"}, "-o does not apply to --info"},
        {{"--patterns", "--seconds", "3", "a.dsm"}, "--seconds does not apply to --patterns"},
        {{"--json", "a.dsm"}, "--json does not apply to live playback"},
        {{"--trace", "--repeat", "2", "a.dsm"}, "--repeat does not apply to --trace"},
        {{"--info", "-q", "a.dsm"}, "--quiet does not apply to --info"},
        {{"--render", "--verbose", "a.dsm"}, "--verbose does not apply to --render"},
        {{"--render", "-"}, "-o is needed when the module comes from standard input"},
        {{"--convert", "-"}, "-o is needed when the module comes from standard input"},
        {{"--", "a.dsm", "--info"}, "only one module file can be given"},
        {{"--info", "--hq", "a.dsm"}, "--hq does not apply to --info"},
        {{"--render", "--stereo", "30", "a.dsm"}, "--stereo applies only to --hq"},
        {{"--hq", "--stereo", "101", "a.dsm"},
         "--stereo must be a whole number from 0 to 100, not '101'"},
        {{"--rate", "22050", "a.dsm"}, "--rate does not apply to live playback"},
        {{"--render", "--rate", "96000", "a.dsm"},
         "--rate must be a whole number of Hz from 4000 to 48000, not '96000'"},
        {{"--render", "--hq", "--rate", "7999", "a.dsm"},
         "--rate must be a whole number of Hz from 8000 to 96000 with --hq, not '7999'"},
    };
    for (const BadUsage& c : cases) {
        std::string line;
        for (const auto a : c.args) {
            line += std::string(a) + " ";
        }
        EXPECT_EQ(error_of(c.args), c.message) << line;
    }
}

TEST(DsmplayOptions, ConventionsOfTheCommandLine) {
    const Options quiet = std::get<Options>(parse({"-q", "--render", "a.dsm"}));
    EXPECT_TRUE(quiet.quiet);
    EXPECT_TRUE(std::get<Options>(parse({"--quiet", "--verbose", "a.dsm"})).verbose);
    EXPECT_EQ(std::get<Options>(parse({"--version"})).mode, Mode::kVersion);
    EXPECT_EQ(std::get<Options>(parse({"-h"})).mode, Mode::kHelp);
    // After --, a name that starts with a dash is a file.
    EXPECT_EQ(std::get<Options>(parse({"--info", "--", "--odd.dsm"})).input, "--odd.dsm");
    const Options piped = std::get<Options>(parse({"--render", "-o", "-", "-"}));
    EXPECT_EQ(piped.input, "-");
    EXPECT_EQ(piped.output, "-");
}

TEST(DsmplayOptions, TheHelpFitsEightyColumnsAndGivesTheRanges) {
    std::string_view usage = kUsage;
    for (size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = usage.find('\n', start);
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
    }
    for (const char* range : {"4000 to 48000", "at most 86400", "1 to 1000", "--version", "--"}) {
        EXPECT_NE(usage.find(range), std::string_view::npos) << range;
    }
}

}  // namespace
