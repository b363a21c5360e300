/*
 * Checks how a command line, or the query part of a page address, becomes the options of a run.
 * Both parsers return either the parsed options with a list of warnings or an error whose message
 * names the offending option. The helpers parse and error_of unwrap the two outcomes for the
 * command line; the page tests call parse_page_query directly. The tests go from defaults through
 * accepted values to refusals, then cover warnings, the page query and the help text.
 */
#include "host/intro_cli/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// The options of a command line that must parse.
ParsedOptions parse(std::vector<std::string_view> args) {
    base::Result<ParsedOptions> parsed = parse_options(args);
    if (!parsed) {
        // ADD_FAILURE records the failure without ending the test, so the caller goes on with
        // default options instead of reading a result that is not there.
        ADD_FAILURE() << "refused: " << parsed.error().message;
        return {};
    }
    return *parsed;
}

// The message for a command line that must not parse.
std::string error_of(std::vector<std::string_view> args) {
    base::Result<ParsedOptions> parsed = parse_options(args);
    return parsed ? "(accepted)" : parsed.error().message;
}

TEST(Options, DefaultsGiveTheStandardMachineInAWindow) {
    ParsedOptions parsed = parse({});
    // The reference points into parsed, which therefore has to be a named variable; a reference
    // into the temporary returned by parse would dangle.
    const Options& o = parsed.options;
    EXPECT_FALSE(o.headless);
    // No end time is set unless --seconds gives one.
    EXPECT_FALSE(o.seconds);
    EXPECT_TRUE(o.machine.sound_blaster.present);
    EXPECT_EQ(o.machine.sound_blaster.port, 0x220);
    EXPECT_EQ(o.machine.memory_kb, 640u);
    EXPECT_EQ(o.machine.speed, 1.0);
}

TEST(Options, EveryOptionReachesItsField) {
    // Values may follow as the next argument or after an equals sign; --key-at is given once each
    // way.
    ParsedOptions parsed = parse({"--headless",
                                  "--seconds",
                                  "20",
                                  "--key-at",
                                  "5",
                                  "--key-at=7.5",
                                  "--screenshot",
                                  "10:a.png",
                                  "--screenshot",
                                  "2.5:dir/b:c.png",
                                  "--aspect",
                                  "4:3",
                                  "--wav",
                                  "s.wav",
                                  "--video",
                                  "v.mp4",
                                  "--report",
                                  "r.json",
                                  "--speed",
                                  "2",
                                  "--sb",
                                  "240,5,3,4.05",
                                  "--memory",
                                  "128",
                                  "--clock",
                                  "2000-02-29T12:34:56",
                                  "--scale",
                                  "5",
                                  "--fullscreen",
                                  "--no-audio"});
    const Options& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seconds, 20.0);
    // A repeated --key-at adds to the list, in the order given, instead of replacing the earlier
    // time.
    EXPECT_EQ(o.key_times, (std::vector<double>{5, 7.5}));
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].at_seconds, 10);
    EXPECT_EQ(o.screenshots[0].path, "a.png");
    EXPECT_EQ(o.screenshots[1].at_seconds, 2.5);
    // Only the first colon separates the time from the file name, so a name may contain colons
    // itself.
    EXPECT_EQ(o.screenshots[1].path, "dir/b:c.png");
    EXPECT_EQ(o.screenshot_aspect, Aspect::kFourThree);
    EXPECT_EQ(o.wav_path, "s.wav");
    EXPECT_EQ(o.video_path, "v.mp4");
    EXPECT_EQ(o.report_path, "r.json");
    EXPECT_EQ(o.machine.speed, 2.0);
    EXPECT_EQ(o.machine.sound_blaster.port, 0x240);
    EXPECT_EQ(o.machine.sound_blaster.version, 0x0405);
    EXPECT_EQ(o.machine.memory_kb, 128u);
    // The same moment as in the parse_calendar test: 29 February 2000, 12:34:56, in seconds since
    // 1970.
    EXPECT_EQ(o.machine.calendar_at_boot, 951827696);
    EXPECT_EQ(o.scale, 5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.no_audio);
}

TEST(Options, NoSoundCardRemovesTheCard) {
    ParsedOptions parsed = parse({"--no-sound-card"});
    EXPECT_FALSE(parsed.options.machine.sound_blaster.present);
}

TEST(Options, HelpAndDumpModule) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_EQ(parse({"--dump-module", "song.dsm"}).options.dump_module_path, "song.dsm");
    // Looks for a selection of options in the help text, so that one of these cannot drop out of
    // it unnoticed.
    for (const char* option : {"--headless", "--seconds", "--screenshot", "--sb", "--clock",
                               "--dump-module", "--no-audio", "--aspect"}) {
        EXPECT_NE(usage_text().find(option), std::string::npos) << option;
    }
}

TEST(Options, RefusesBadUsageNamingTheProblem) {
    struct Case {
        std::vector<std::string_view> args;
        // Just a part of the message, so the rest of the wording may change without touching the
        // table.
        const char* message_part;
    };
    // The cases fall into groups: unknown or misplaced arguments, missing or empty values, values
    // just outside a range (641 KB, scale 9), and options that are valid alone but not together. A
    // key time of 6 is fine by itself, for instance, yet refused when the run ends at 5. After a
    // bare -- even --headless counts as a plain argument.
    std::vector<Case> cases{
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"file.dsm"}, "unexpected argument 'file.dsm'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "0"}, "--seconds: '0'"},
        {{"--seconds", "ten"}, "--seconds: 'ten'"},
        {{"--key-at", "-1"}, "--key-at: '-1'"},
        {{"--screenshot", "shot.png"}, "--screenshot: 'shot.png'"},
        {{"--screenshot", "5:"}, "--screenshot: the file name is empty"},
        {{"--screenshot", "x:shot.png"}, "--screenshot: 'x:shot.png'"},
        {{"--wav", ""}, "--wav: the file name is empty"},
        {{"--speed", "0"}, "--speed: '0'"},
        {{"--speed", "1000"}, "--speed: '1000'"},
        {{"--sb", "220,9,1,2.01"}, "--sb: '220,9,1,2.01'"},
        {{"--memory", "32"}, "--memory: '32'"},
        {{"--memory", "641"}, "--memory: '641'"},
        {{"--clock", "yesterday"}, "--clock: 'yesterday'"},
        {{"--scale", "0"}, "--scale: '0'"},
        {{"--scale", "9"}, "--scale: '9'"},
        {{"--aspect", "16:9"}, "--aspect: '16:9'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--sb", "220,7,1,2.01", "--no-sound-card"}, "contradict"},
        {{"--seconds", "5", "--key-at", "6"}, "--key-at: a key time lies after the end"},
        {{"--seconds", "5", "--screenshot", "5.5:a.png"}, "--screenshot: a screenshot time lies"},
        {{"--seconds", "9000000.5"}, "at most 9000000"},
        {{"--seconds", "1e12"}, "at most 9000000"},
        {{"--key-at", "99999999999999999999"}, "from 0 to 9000000"},
        {{"--screenshot", "1e7:x.png"}, "from 0 to 9000000"},
        {{"--screenshot", "1:shot.jpg"}, "--screenshot: 'shot.jpg' does not end in .png"},
        {{"--screenshot", "1:png"}, "does not end in .png"},
        {{"--wav", "-", "--screenshot", "1:-"}, "only one output can go to standard output"},
        {{"--", "--headless"}, "unexpected argument '--headless'"},
    };
    for (const auto& c : cases) {
        std::string error = error_of(c.args);
        EXPECT_NE(error.find(c.message_part), std::string::npos)
            << "args[0] " << c.args[0] << ": got '" << error << "'";
    }
}

TEST(Options, ConventionsOfTheCommandLine) {
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_TRUE(parse({"--verbose"}).options.verbose);
    // The upper limit itself is accepted, for the end of the run and for a screenshot at that same
    // moment. The .PNG ending may be in capitals, and a final -- with nothing after it is
    // harmless.
    ParsedOptions latest = parse({"--seconds", "9000000", "--screenshot", "9000000:A.PNG", "--"});
    EXPECT_EQ(latest.options.seconds, kLatestSeconds);
    EXPECT_EQ(parse({"--wav", "-"}).options.wav_path, "-");
}

TEST(Options, WindowOnlyOptionsInAHeadlessRunAreWarnedOf) {
    // --scale comes before --headless here, so the warning cannot depend on headless mode being
    // known when the option is read.
    ParsedOptions headless = parse({"--scale", "2", "--headless", "--present-log", "p.txt"});
    // Warnings come in the order of the options and do not stop the parse.
    EXPECT_EQ(headless.warnings,
              (std::vector<std::string>{"--scale has no effect in a headless run",
                                        "--present-log has no effect in a headless run"}));
    EXPECT_TRUE(parse({"--scale", "2", "--fullscreen"}).warnings.empty());
}

TEST(Options, ThePageQueryGivesTheMachineTheKeysAndTheEnd) {
    // The query starts with a question mark, separates options by & and may escape characters: %3A
    // stands for the colons of the time. The names are those of the command line without the
    // leading dashes.
    base::Result<ParsedOptions> parsed = parse_page_query(
        "?seconds=12&clock=2000-02-29T12%3A34%3A56&sb=240,5,3,4.05&memory=600&speed=2&key-at=4"
        "&key-at=6");
    ASSERT_TRUE(parsed) << parsed.error().message;
    const Options& o = parsed->options;
    EXPECT_EQ(o.seconds, 12.0);
    EXPECT_EQ(o.machine.calendar_at_boot, 951827696);
    EXPECT_EQ(o.machine.sound_blaster.port, 0x240);
    EXPECT_EQ(o.machine.memory_kb, 600u);
    EXPECT_EQ(o.machine.speed, 2.0);
    EXPECT_EQ(o.key_times, (std::vector<double>{4, 6}));
    // An option that takes no value stands alone, without an equals sign.
    base::Result<ParsedOptions> silent = parse_page_query("?no-sound-card");
    ASSERT_TRUE(silent) << silent.error().message;
    EXPECT_FALSE(silent->options.machine.sound_blaster.present);
}

TEST(Options, ThePageQueryRefusesWhatTheCommandLineRefusesAndWhatThePageHasNot) {
    // Here whole messages are compared. Options that concern files or windows, such as wav and
    // headless, count as unknown on the page, and names are case-sensitive. Giving seconds twice
    // with different values is refused, while key-at may be repeated.
    const std::pair<const char*, const char*> cases[] = {
        {"?bogus=1", "unknown option '--bogus'"},
        {"?SECONDS=3", "unknown option '--SECONDS'"},
        {"?wav=x.wav", "unknown option '--wav'"},
        {"?headless", "unknown option '--headless'"},
        {"?seconds=0", "--seconds: '0' is not a number of seconds above 0 and at most 9000000"},
        {"?seconds=2&seconds=3", "--seconds: '3' is not the value given before ('2')"},
        {"?seconds", "--seconds needs a value"},
        {"?no-sound-card=yes", "--no-sound-card takes no value"},
        {"?seconds=5&key-at=6", "--key-at: a key time lies after the end of the run (--seconds)"},
        {"?sb=220,7,1,2.01&no-sound-card", "--sb and --no-sound-card contradict each other"},
    };
    for (const auto& [query, message] : cases) {
        base::Result<ParsedOptions> parsed = parse_page_query(query);
        EXPECT_EQ(parsed ? "(accepted)" : parsed.error().message, message) << query;
    }
}

TEST(Options, TheHelpFitsEightyColumnsAndGivesTheRanges) {
    std::string usage = usage_text();
    // Walks the text line by line; each line, the last included, has to end in a newline for find
    // to give its end.
    for (size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = usage.find('\n', start);
        // The length leaves out the newline, so a line may hold at most 79 characters.
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
    }
    // These limits are written out in the help, so changing a range in the parser means changing
    // the text and this list too.
    for (const char* range : {"1980 to 2099", "from 0 to 9000000", "above 0", "0.01 to 100",
                              "64 to 640", "1 to 8", "1600x1200", "--version", "-h, --help"}) {
        EXPECT_NE(usage.find(range), std::string::npos) << range;
    }
}

}  // namespace
}  // namespace host
