// The command line both programs share, run as a user runs them: both forms of a value, a value
// given twice, an unknown option, a bad value and the end of the options, with the exact
// message and exit status 2.
#include <gtest/gtest.h>

#include <string>

#include "host/cli/version.h"
#include "tests/e2e/intro_command.h"

namespace e2e {
namespace {

// One run and its full expected outcome. The output is compared whole, so an extra or missing line
// fails the case.
struct Case {
    const char* program;
    const char* arguments;
    int exit_status;
    std::string output;  // standard output and standard error together
};

// The text expected for a usage error: usage("intro", "--seconds needs a value") gives "intro:
// --seconds needs a value", then "Try 'intro --help'." on a second line.
std::string usage(const std::string& program, const std::string& message) {
    return program + ": " + message + "\nTry '" + program + " --help'.\n";
}

TEST_F(IntroCommand, BothProgramsFollowTheSameGnuConventions) {
    const std::string version(cli::project_version());
    // Repeating an option with an equal value is accepted, which the --version runs show by ending
    // with status 0; 11025 lies within the rate limits, so only its conflict with 8000 rejects it.
    // 3999 is one below the lowest rate. After "--", --version is an operand: intro rejects it as
    // a usage error, while dsmplay tries to read a file of that name and ends with status 1 and no
    // --help hint.
    const Case cases[] = {
        {INTRO_EXECUTABLE, "--speed=0", 2,
         usage("intro", "--speed: '0' is not a speed factor from 0.01 to 100")},
        {INTRO_EXECUTABLE, "--speed 0", 2,
         usage("intro", "--speed: '0' is not a speed factor from 0.01 to 100")},
        {INTRO_EXECUTABLE, "--speed 2 --speed=3", 2,
         usage("intro", "--speed: '3' is not the value given before ('2')")},
        {INTRO_EXECUTABLE, "--speed 2 --speed=2 --version", 0, "intro " + version + "\n"},
        {INTRO_EXECUTABLE, "--bogus=1", 2, usage("intro", "unknown option '--bogus'")},
        {INTRO_EXECUTABLE, "--headless=yes", 2, usage("intro", "--headless takes no value")},
        {INTRO_EXECUTABLE, "--seconds", 2, usage("intro", "--seconds needs a value")},
        {INTRO_EXECUTABLE, "-- --version", 2, usage("intro", "unexpected argument '--version'")},
        {DSMPLAY_EXECUTABLE, "--render --rate=3999 a.dsm", 2,
         usage("dsmplay", "--rate: '3999' is not a whole number of Hz from 4000 to 48000")},
        {DSMPLAY_EXECUTABLE, "--render --rate 3999 a.dsm", 2,
         usage("dsmplay", "--rate: '3999' is not a whole number of Hz from 4000 to 48000")},
        {DSMPLAY_EXECUTABLE, "--render --rate 8000 --rate=11025 a.dsm", 2,
         usage("dsmplay", "--rate: '11025' is not the value given before ('8000')")},
        {DSMPLAY_EXECUTABLE, "--rate=8000 --rate 8000 --version", 0, "dsmplay " + version + "\n"},
        {DSMPLAY_EXECUTABLE, "--bogus=1 a.dsm", 2, usage("dsmplay", "unknown option '--bogus'")},
        {DSMPLAY_EXECUTABLE, "--hq=yes a.dsm", 2, usage("dsmplay", "--hq takes no value")},
        {DSMPLAY_EXECUTABLE, "--render a.dsm --seconds", 2,
         usage("dsmplay", "--seconds needs a value")},
        {DSMPLAY_EXECUTABLE, "--info -- --version", 1,
         "dsmplay: --version: cannot read: No such file or directory\n"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the streamed
    // program and arguments tell which one failed.
    for (const Case& c : cases) {
        const Invocation run = invoke(c.arguments, c.program);
        EXPECT_EQ(run.exit_status, c.exit_status) << c.program << " " << c.arguments;
        EXPECT_EQ(run.output, c.output) << c.program << " " << c.arguments;
    }
    for (const char* program : {INTRO_EXECUTABLE, DSMPLAY_EXECUTABLE}) {
        const Invocation help = invoke("--help", program), short_help = invoke("-h", program);
        EXPECT_EQ(help.exit_status, 0) << program;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(help.output.rfind("Usage: ", 0), 0u) << program;
        EXPECT_EQ(short_help.output, help.output) << program;
    }
}

}  // namespace
}  // namespace e2e
