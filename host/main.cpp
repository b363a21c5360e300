// The `intro` executable: parses the command line and runs the show on the virtual PC, in a
// window when one can be opened, headless otherwise.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "host/headless_runner.h"
#include "host/options.h"
#include "host/output_file.h"
#include "intro/intro.h"
#if INTRO_HAS_WINDOW
#include "host/sdl/window_front_end.h"
#endif

namespace {

const auto& kProgram = intro_main;

int run_headless(const host::Options& options) {
    // The show ends only on a key: without a run length or a key a headless run would not end.
    if (!options.seconds && options.key_times.empty())
        std::cerr << "intro: running headless until the program ends; --seconds or --key-at "
                     "ends it sooner\n";
    return host::run_headless(options, kProgram, std::cout, std::cerr).exit_status;
}

int run(const host::Options& options) {
    if (options.headless) return run_headless(options);
#if INTRO_HAS_WINDOW
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::cerr << "intro: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running "
                     "headless\n";
    } else {
        host::WindowFrontEnd front_end(options, std::cerr);
        if (front_end.error().empty()) return front_end.run(kProgram, std::cout).exit_status;
        std::cerr << "intro: " << front_end.error() << "; running headless\n";
    }
#else
    std::cerr << "intro: this build has no window; running headless\n";
#endif
    return run_headless(options);
}

}  // namespace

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
        std::string error = host::write_whole_file(options.dump_module_path, intro_module_bytes());
        if (error.empty()) return 0;
        std::cerr << "intro: " << error << '\n';
        return 1;
    }
    // A video encoder that dies must show as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    return run(options);
}
