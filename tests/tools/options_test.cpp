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
        {{"--", "a.dsm", "--info"}, "only one module file can be given"},
    };
    for (const BadUsage& c : cases) {
        std::string line;
        for (const auto a : c.args) line += std::string(a) + " ";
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
    for (const char* range : {"4000 to 48000", "at most 86400", "1 to 1000", "--version", "--"})
        EXPECT_NE(usage.find(range), std::string_view::npos) << range;
}

}  // namespace
