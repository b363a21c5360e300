// The `intro` executable: parses the command line and runs the show on the virtual PC, in a
// window when one can be opened, headless otherwise.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "host/capture/headless_runner.h"
#include "host/cli/parser.h"
#include "host/cli/version.h"
#include "host/intro_cli/options.h"
#include "host/output/interruption.h"
#include "host/output/output_file.h"
#include "host/output/output_stream.h"
#include "intro/intro.h"
#if INTRO_HAS_WINDOW
#include "host/sdl/window_front_end.h"
#endif

namespace {

const auto& kProgram = intro_main;

int run_headless(const host::Options& options, std::ostream& text_out) {
    // The show ends only on a key: without a run length or a key a headless run would not end.
    if (!options.seconds && options.key_times.empty()) {
        std::cerr << "intro: running headless until the program ends; --seconds or --key-at "
                     "ends it sooner\n";
    }
    return host::run_headless(options, kProgram, text_out, std::cerr).exit_status;
}

// Without a window a run needs an end, or it would go on unseen for ever.
int run_without_window(const host::Options& options, std::ostream& text_out,
                       const std::string& why) {
    if (!options.seconds) {
        std::cerr << "intro: " << why
                  << "; to run without one, give the run an end: intro --headless --seconds S "
                     "(with --video FILE.mp4 to watch it afterwards)\n";
        return 1;
    }
    std::cerr << "intro: " << why << "; running headless for " << *options.seconds << " s\n";
    return run_headless(options, text_out);
}

int run(const host::Options& options, std::ostream& text_out) {
    if (options.headless) {
        return run_headless(options, text_out);
    }
#if INTRO_HAS_WINDOW
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        return run_without_window(options, text_out,
                                  "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    host::WindowFrontEnd front_end(options, std::cerr);
    if (front_end.status()) {
        return front_end.run(kProgram, text_out).exit_status;
    }
    return run_without_window(options, text_out, front_end.status().error().message);
#else
    return run_without_window(options, text_out, "this build has no window");
#endif
}

// True when an output of the run goes to standard output ("-" or a name for it), which the
// program's own text must then leave alone.
bool writes_to_standard_output(const host::Options& options) {
    return std::ranges::any_of(host::output_paths(options), [](const std::string& path) {
        return !path.empty() && host::names_standard_output(path);
    });
}

// Text for standard output: a write that fails (a full disk) fails the command; a closed pipe
// ends it quietly with exit status 141 (host/output/interruption.h).
int finish_text(host::OutputStream& out, int status) {
    if (auto committed = out.commit(); !committed) {
        std::cerr << "intro: " << committed.error().message << '\n';
        return status == 0 ? 1 : status;
    }
    return host::exit_status_after(status);
}

int run_command(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const base::Result<host::ParsedOptions> parsed = host::parse_options(args);
    if (!parsed) {
        std::cerr << cli::usage_error("intro", parsed.error()) << '\n';
        return cli::kUsageExitStatus;
    }
    const host::Options& options = parsed->options;
    if (options.help || options.version) {
        host::OutputStream out("-");
        if (options.help) {
            out << host::usage_text();
        } else {
            out << cli::program_and_version("intro") << '\n';
        }
        return finish_text(out, 0);
    }
    for (const std::string& warning : parsed->warnings) {
        std::cerr << "intro: " << warning << '\n';
    }
    if (!options.dump_module_path.empty()) {
        const auto written = host::write_whole_file(options.dump_module_path, intro_module_bytes());
        if (written) {
            return 0;
        }
        std::cerr << "intro: " << written.error().message << '\n';
        return 1;
    }
    host::catch_interruptions();
    // The program's DOS text goes to standard output, unless an output file goes there.
    if (writes_to_standard_output(options)) {
        return run(options, std::cerr);
    }
    host::OutputStream text_out("-");
    int status = run(options, text_out);
    return finish_text(text_out, status);
}

}  // namespace

// Running out of memory ends the program with a message, not an abort.
int main(int argc, char** argv) {
    try {
        return run_command(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "intro: " << e.what() << '\n';
        return 1;
    }
}
