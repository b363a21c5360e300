// dsmplay: plays, renders, describes and traces DSM modules, and MOD modules converted to DSM,
// through the intro's own player.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "import/conversion_report.h"
#include "import/import.h"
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

    const auto bytes = read_file(options.input);
    if (!bytes) {
        std::cerr << options.input << ": cannot read the file\n";
        return 1;
    }
    auto imported = import_song(*bytes);
    if (const auto* fault = std::get_if<std::string>(&imported)) {
        std::cerr << options.input << ": " << *fault << "\n";
        return 1;
    }
    const ImportedSong& song = std::get<ImportedSong>(imported);
    if (const auto fault = validate_module(song.dsm, mixing_rate_hz(options))) {
        std::cerr << options.input << ": " << (song.from_mod ? "its conversion: " : "") << *fault
                  << "\n";
        return 1;
    }
    if (options.mode == Mode::kConvert) {
        return convert_command(options, song, std::cerr);
    }
    if (song.dsm.size() > largest_module_bytes()) {
        std::cerr << options.input << ": too large for the player's memory: "
                  << (song.from_mod ? "its conversion has " : "") << with_thousands(song.dsm.size())
                  << " bytes, and the player's 16-bit paragraph addresses reach "
                  << with_thousands(largest_module_bytes()) << "\n";
        return 1;
    }
    if (options.mode != Mode::kLive) {
        int status = 1;
        run_offline_song(song.dsm, mixing_rate_hz(options), [&] {
            switch (options.mode) {
                case Mode::kRender:
                    status = render_command(options, std::cerr);
                    break;
                case Mode::kInfo:
                    status = info_command(options, song, std::cout);
                    break;
                case Mode::kPatterns:
                    status = patterns_command(song, std::cout);
                    break;
                case Mode::kTrace:
                    status = trace_command(options, song, std::cout);
                    break;
                case Mode::kLive:
                case Mode::kConvert:
                case Mode::kHelp:
                    break;
            }
        });
        return status;
    }
    const LiveOptions live{.file_name = options.input,
                           .module = song.dsm,
                           .origin = song.from_mod ? &song.from_mod->origin : nullptr,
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
