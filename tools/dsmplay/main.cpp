// dsmplay: plays, renders, describes and traces DSM modules through the intro's own player.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "player/module_validation.h"
#include "tools/dsmplay/commands.h"
#include "tools/dsmplay/live.h"
#include "tools/dsmplay/offline_song.h"
#include "tools/dsmplay/options.h"

namespace {

std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parse_options(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "dsmplay: " << *error << "\nTry 'dsmplay --help'.\n";
        return 2;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.mode == Mode::kHelp) {
        std::cout << kUsage;
        return 0;
    }

    const auto module = read_file(options.input);
    if (!module) {
        std::cerr << options.input << ": cannot read the file\n";
        return 1;
    }
    if (const auto fault = validate_module(*module, mixing_rate_hz(options))) {
        std::cerr << options.input << ": " << *fault << "\n";
        return 1;
    }
    if (options.mode != Mode::kLive) {
        int status = 1;
        const bool loaded = run_offline_song(*module, mixing_rate_hz(options), [&] {
            switch (options.mode) {
                case Mode::kRender:
                    status = render_command(options, std::cerr);
                    break;
                case Mode::kInfo:
                    status = info_command(options, *module, std::cout);
                    break;
                case Mode::kPatterns:
                    status = patterns_command(*module, std::cout);
                    break;
                case Mode::kTrace:
                    status = trace_command(options, std::cout);
                    break;
                case Mode::kLive:
                case Mode::kHelp:
                    break;
            }
        });
        if (!loaded) {
            std::cerr << options.input << ": too large for the player's memory (" << module->size()
                      << " bytes)\n";
        }
        return status;
    }
    const LiveOptions live{.file_name = options.input,
                           .module = *module,
                           .mixing_rate_hz = mixing_rate_hz(options),
                           .repeat = options.repeat};
    if (options.hq) {
        return dsmplay_live_hq(
            live, {.rate_hz = options.rate_hz, .stereo_percent = options.stereo_percent});
    }
    return dsmplay_live(live);
}

}  // namespace

// Running out of memory or a failing stream ends the program with a message, not an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "dsmplay: " << e.what() << "\n";
        return 1;
    }
}
