// dsmplay: plays, renders, describes and traces DSM modules, and MOD modules converted to DSM,
// through the intro's own player.
#include <iostream>
#include <optional>
#include <vector>

#include "host/cli/parser.h"
#include "host/cli/version.h"
#include "host/output/interruption.h"
#include "host/output/output_stream.h"
#include "playback/offline_song.h"
#include "playback/song_check.h"
#include "tools/dsmplay/batch.h"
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

// The offline modes, in the machine that holds the song: text to `text`, or to standard output
// when it is null, and the progress and notes to `notes`.
base::Result<void> offline_command(const Options& options, const import::ImportedSong& song,
                                   std::ostream* text, std::ostream& notes) {
    base::Result<void> done;
    auto ran = playback::run_offline_song(song.dsm, mixing_rate_hz(options), [&] {
        if (options.mode == Mode::kRender) {
            done = render_command(options, song, notes);
            return;
        }
        std::optional<host::OutputStream> standard_output;
        std::ostream& out = text ? *text : standard_output.emplace("-");
        if (options.mode == Mode::kInfo) {
            info_command(options, song, out);
        } else if (options.mode == Mode::kPatterns) {
            patterns_command(song, out);
        } else {
            trace_command(options, song, out);
        }
        if (standard_output) {
            done = standard_output->commit();
        }
    });
    if (!ran) {
        return base::Error{input_name(options) + ": " + ran.error().message};
    }
    return done;
}

// The modes that play or describe the song, after the command line is read; for one file of
// a batch with its text and notes kept apart (batch.h).
base::Result<void> song_command(const Options& options, std::ostream* text, std::ostream& notes) {
    auto read = read_module_file(options.inputs.front());
    if (!read) {
        return read.error();
    }
    auto song = playback::checked_song(*read, mixing_rate_hz(options));
    if (!song) {
        return base::Error{input_name(options) + ": " + song.error().message};
    }
    if (song->from_mod) {
        if (const auto missing = song->from_mod->report.missing_data()) {
            notes << "dsmplay: " << input_name(options) << ": " << *missing << "\n";
        }
    }
    if (options.mode == Mode::kConvert) {
        return convert_command(options, *song, notes);
    }
    if (auto fits = playback::fits_in_memory(*song); !fits) {
        return base::Error{input_name(options) + ": " + fits.error().message};
    }
    return offline_command(options, *song, text, notes);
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
            out << cli::program_and_version("dsmplay") << "\n";
        }
        if (auto written = out.commit(); !written) {
            std::cerr << "dsmplay: " << written.error().message << "\n";
            return 1;
        }
        return host::exit_status_after(0);
    }

    if (options.mode == Mode::kLive) {
        return host::exit_status_after(play_live(options));
    }
    if (is_batch(options)) {
        return host::exit_status_after(run_batch(options, song_command));
    }
    if (auto done = song_command(options, nullptr, std::cerr); !done) {
        std::cerr << "dsmplay: " << done.error().message << "\n";
        return host::exit_status_after(1);
    }
    return host::exit_status_after(0);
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
