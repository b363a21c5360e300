// The `intro` executable: parses the command line and runs the show on the virtual PC, in a
// window when one can be opened, headless otherwise.
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "host/headless_runner.h"
#include "host/options.h"
#include "tests/e2e/tone_program.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    host::ParsedOptions parsed = host::parse_options(args);
    if (!parsed.error.empty()) {
        std::cerr << "intro: " << parsed.error << "\nTry 'intro --help'.\n";
        return 2;
    }
    const host::Options& options = parsed.options;
    if (options.help) {
        std::cout << host::usage_text();
        return 0;
    }
    if (!options.dump_module_path.empty()) {
        std::cerr << "intro: this build has no built-in song yet\n";
        return 1;
    }
    // A video encoder that dies must show as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.headless) std::cerr << "intro: this build has no window; running headless\n";
    return host::run_headless(options, tone::tone_program, std::cout, std::cerr).exit_status;
}
