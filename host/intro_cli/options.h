// The command line of `intro`: what a run should do, parsed and checked before anything starts.
//
//     base::Result<ParsedOptions> parsed = parse_options(args);
//     if (!parsed) { std::cerr << cli::usage_error("intro", parsed.error()); return 2; }
//     if (parsed->options.help) { std::cout << usage_text(); return 0; }
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "pc/machine.h"

namespace host {

struct ScreenshotRequest {
    double at_seconds = 0;  // virtual time
    std::string path;
};

// How captured pictures are shaped: at the screen's own size, or stretched to 4:3 as a monitor
// shows them.
enum class Aspect { kNative, kFourThree };

struct Options {
    bool help = false;
    bool version = false;
    bool verbose = false;          // the sound system's and ffmpeg's own messages too
    std::string dump_module_path;  // non-empty: write the built-in song there and exit

    bool headless = false;
    std::optional<double> seconds;  // run length in virtual seconds; none: until the program ends
    std::vector<double> key_times;  // virtual seconds at which a key is pressed
    std::vector<ScreenshotRequest> screenshots;
    Aspect screenshot_aspect = Aspect::kNative;
    std::string wav_path;
    std::string video_path;
    std::string report_path;

    pc::MachineConfig machine;

    int scale = 3;  // initial window size: 320 x 240 times this
    bool fullscreen = false;
    bool no_audio = false;
    std::string present_log_path;  // one line per presented frame, to check the pacing
};

struct ParsedOptions {
    Options options;
    std::vector<std::string> warnings;  // options that will have no effect
};

// The latest virtual time any option may name: the virtual clock counts picoseconds in 64 bits,
// which hold about 106 days.
inline constexpr double kLatestSeconds = 9'000'000;
static_assert(kLatestSeconds * double(pc::kSecond) < double(pc::kNever));

// True for a screenshot's file name: one ending in .png (in any case), or "-".
bool is_png_name(std::string_view path);

// The file names of every output the options ask for; empty ones for those not asked for.
std::vector<std::string> output_paths(const Options& options);

// `args` excludes the program name.
base::Result<ParsedOptions> parse_options(std::span<const std::string_view> args);

// The show page's query ("?seconds=5&clock=..."), with the options that mean something on the
// page: the machine's (--clock, --sb, --no-sound-card, --memory, --speed), --key-at and
// --seconds.
base::Result<ParsedOptions> parse_page_query(std::string_view query);

std::string usage_text();

// What the options say about a run, for every front end (the web page's too): the keys to press
// on a fresh machine, and the virtual time at which the run stops (--seconds, or never).
void schedule_keys(pc::Machine& machine, const Options& options);
pc::Time run_limit(const Options& options);

}  // namespace host
