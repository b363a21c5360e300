// dsmplay: plays, renders, describes and traces DSM modules, and MOD modules converted to DSM,
// through the intro's own player.
#include <iostream>
#include <vector>

#include "host/cli/parser.h"
#include "host/cli/version.h"
#include "host/output/interruption.h"
#include "host/output/output_stream.h"
#include "playback/offline_song.h"
#include "playback/song_check.h"
#include "tools/dsmplay/commands/commands.h"
#include "tools/dsmplay/live/play.h"
#include "tools/dsmplay/module_input.h"
#include "tools/dsmplay/options.h"

namespace dsmplay {
namespace {

// The name of the input in messages.
std::string input_name(const Options& options) {
    const std::string& input = options.inputs.front();
    return input == "-" ? "standard input" : input;
}

// Text on standard output: a write that fails (a full disk, a closed pipe) fails the command.
int finish_text(host::OutputStream& out, int status) {
    if (const auto committed = out.commit(); !committed) {
        std::cerr << "dsmplay: " << committed.error().message << "\n";
        return 1;
    }
    return status;
}

// The offline modes, in the machine that holds the song.
int offline_command(const Options& options, const import::ImportedSong& song) {
    int status = 1;
    std::string fault;
    const bool ran = run_offline_song(
        song.dsm, mixing_rate_hz(options),
        [&] {
            if (options.mode == Mode::kRender) {
                status = render_command(options, std::cerr);
                return;
            }
            host::OutputStream out("-");
            if (options.mode == Mode::kInfo) {
                status = info_command(options, song, out);
            } else if (options.mode == Mode::kPatterns) {
                status = patterns_command(song, out);
            } else {
                status = trace_command(options, song, out);
            }
            status = finish_text(out, status);
        },
        &fault);
    if (!ran) {
        std::cerr << "dsmplay: " << input_name(options) << ": " << fault << "\n";
        return 1;
    }
    return status;
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const base::Result<Options> parsed = parse_options(args);
    if (!parsed) {
        std::cerr << cli::usage_error("dsmplay", parsed.error()) << '\n';
        return cli::kUsageExitStatus;
    }
    const Options& options = *parsed;
    if (options.mode == Mode::kHelp || options.mode == Mode::kVersion) {
        host::OutputStream out("-");
        if (options.mode == Mode::kHelp) {
            out << kUsage;
        } else {
            out << "dsmplay " << cli::project_version() << "\n";
        }
        return finish_text(out, 0);
    }

    const auto read = read_module_file(options.inputs.front());
    if (const auto* error = std::get_if<std::string>(&read)) {
        std::cerr << "dsmplay: " << *error << "\n";
        return host::exit_status_after(1);
    }
    auto checked = checked_song(std::get<std::vector<uint8_t>>(read), mixing_rate_hz(options));
    if (const auto* fault = std::get_if<std::string>(&checked)) {
        std::cerr << "dsmplay: " << input_name(options) << ": " << *fault << "\n";
        return 1;
    }
    const import::ImportedSong& song = std::get<import::ImportedSong>(checked);
    if (options.mode == Mode::kConvert) {
        return host::exit_status_after(convert_command(options, song, std::cerr));
    }
    if (const auto fault = memory_fault(song)) {
        std::cerr << "dsmplay: " << input_name(options) << ": " << *fault << "\n";
        return 1;
    }
    if (options.mode == Mode::kLive) {
        const LiveOptions live{.file_name = input_name(options),
                               .module = song.dsm,
                               .origin = song.from_mod ? &song.from_mod->origin : nullptr,
                               .mixing_rate_hz = mixing_rate_hz(options),
                               .repeat = options.repeat,
                               .quiet = options.quiet,
                               .verbose = options.verbose};
        if (options.hq) {
            return dsmplay_live_hq(
                live, {.rate_hz = options.rate_hz, .stereo_percent = options.stereo_percent});
        }
        return dsmplay_live(live);
    }
    return host::exit_status_after(offline_command(options, song));
}

}  // namespace
}  // namespace dsmplay

// Running out of memory ends the program with a message, not an abort.
int main(int argc, char** argv) {
    host::catch_interruptions();
    try {
        return dsmplay::run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "dsmplay: " << e.what() << "\n";
        return 1;
    }
}
