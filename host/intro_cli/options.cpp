/*
 * Builds the intro's settings from a command line or a page's query. A table of options is bound
 * to one Options object, the parser calls the setters to fill it, and `checked` then applies the
 * rules that need several options at once and collects warnings. The page takes the same table cut
 * down to a short list of names, so both routes share their setters and messages. The remaining
 * functions turn finished settings into output paths, scheduled keys and the run's end.
 */
#include "host/intro_cli/options.h"

#include <algorithm>

#include "host/cli/option_values.h"
#include "host/cli/parser.h"

namespace host {
namespace {

// These limits are also written out in the setters' messages and in usage_text, so a change here
// needs the same change there.
constexpr double kMinSpeed = 0.01, kMaxSpeed = 100;
constexpr int64_t kMinMemoryKb = 64, kMaxMemoryKb = 640;
constexpr int64_t kMaxScale = 8;

// A time in virtual seconds, from `lowest` (excluded when `above`) to kLatestSeconds.
std::optional<double> parse_time(std::string_view text, double lowest, bool above) {
    auto s = cli::parse_number(text);
    // Both ends count as valid unless `above` is set: "0" is a time for --key-at but not for
    // --seconds. parse_number has already refused infinities and NaN, so the comparisons can be
    // relied on to order the value.
    if (!s || *s < lowest || (above && *s == lowest) || *s > kLatestSeconds) {
        return std::nullopt;
    }
    return s;
}

// The cast to an integer keeps the six decimals that to_string gives a double out of the messages.
const std::string kLatest = std::to_string(int64_t(kLatestSeconds));

// The options, each storing into `o`.
std::vector<cli::Option> option_table(Options& o) {
    // The setters keep references into `o`, which must neither move nor end while the table is in
    // use. The table's names are literals, so the views of them stay valid after this function
    // returns.
    return {
        {.name = "--help", .short_name = "-h", .set = cli::set_true(o.help)},
        {.name = "--version", .set = cli::set_true(o.version)},
        {.name = "--verbose", .set = cli::set_true(o.verbose)},
        {.name = "--headless", .set = cli::set_true(o.headless)},
        {.name = "--fullscreen", .set = cli::set_true(o.fullscreen)},
        {.name = "--no-audio", .set = cli::set_true(o.no_audio)},
        {.name = "--no-sound-card",
         .set = [&o](std::string_view) -> base::Result<void> {
             // Only the presence is cleared; the port, IRQ, DMA and version keep their values.
             o.machine.sound_blaster.present = false;
             return {};
         }},
        {.name = "--seconds",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             // Zero is excluded, as a run of no length would end before it began.
             auto s = parse_time(v, 0, true);
             if (!s) {
                 return cli::bad_value("--seconds", v,
                                       "a number of seconds above 0 and at most " + kLatest);
             }
             o.seconds = *s;
             return {};
         }},
        {.name = "--key-at",
         .takes_value = true,
         .repeatable = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto s = parse_time(v, 0, false);
             if (!s) {
                 return cli::bad_value("--key-at", v, "a time in seconds from 0 to " + kLatest);
             }
             // Times are kept in the order given, unsorted and with duplicates, because the option
             // is repeatable and the parser passes on each occurrence.
             o.key_times.push_back(*s);
             return {};
         }},
        {.name = "--screenshot",
         .takes_value = true,
         .repeatable = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             // The first colon ends the time, so the file name may contain others: "2.5:a:b.png"
             // is 2.5 seconds and "a:b.png".
             size_t colon = v.find(':');
             auto s = parse_time(v.substr(0, colon), 0, false);
             // Without a colon, substr above took the whole text as the time, so a bare "5" parses
             // well and only the test for npos refuses it. The test must also come before `colon +
             // 1` is used, which would wrap to 0 and make the whole text the file name.
             if (colon == std::string_view::npos || !s) {
                 return cli::bad_value("--screenshot", v,
                                       "TIME:FILE.png with TIME in seconds from 0 to " + kLatest);
             }
             ScreenshotRequest shot{*s, ""};
             // The shared file name setter is made and called on the spot, with the local request
             // as its target, so that an empty name gets the same message as in the other file
             // options.
             if (auto named = cli::set_file_name(shot.path, "--screenshot")(v.substr(colon + 1));
                 !named) {
                 return named;
             }
             if (!is_png_name(shot.path)) {
                 return base::Error{"--screenshot: '" + shot.path + "' does not end in .png"};
             }
             // The request is stored only after its time, name and ending have passed, so a
             // refused one leaves no trace in the list.
             o.screenshots.push_back(shot);
             return {};
         }},
        {.name = "--aspect",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             if (v != "native" && v != "4:3") {
                 return cli::bad_value("--aspect", v, "'native' or '4:3'");
             }
             // The text is one of two by now, so whatever is not "4:3" is "native".
             o.screenshot_aspect = v == "4:3" ? Aspect::kFourThree : Aspect::kNative;
             return {};
         }},
        {.name = "--wav", .takes_value = true, .set = cli::set_file_name(o.wav_path, "--wav")},
        {.name = "--video",
         .takes_value = true,
         .set = cli::set_file_name(o.video_path, "--video")},
        {.name = "--report",
         .takes_value = true,
         .set = cli::set_file_name(o.report_path, "--report")},
        {.name = "--present-log",
         .takes_value = true,
         .set = cli::set_file_name(o.present_log_path, "--present-log")},
        {.name = "--dump-module",
         .takes_value = true,
         .set = cli::set_file_name(o.dump_module_path, "--dump-module")},
        {.name = "--speed",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto x = cli::parse_number(v);
             // Both limits are allowed. Zero and negative factors fall below the lower one, so the
             // machine's speed stays positive.
             if (!x || *x < kMinSpeed || *x > kMaxSpeed) {
                 return cli::bad_value("--speed", v, "a speed factor from 0.01 to 100");
             }
             o.machine.speed = *x;
             return {};
         }},
        {.name = "--sb",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto card = cli::parse_sound_blaster(v);
             if (!card) {
                 return cli::bad_value("--sb", v,
                                       "PORT,IRQ,DMA,VERSION with PORT 210 to 260 (hexadecimal), "
                                       "IRQ 2, 3, 5 or 7, DMA 0, 1 or 3 and VERSION 1.05, 2.00, "
                                       "2.01, 3.02 or 4.05, as in 220,7,1,2.01");
             }
             o.machine.sound_blaster = *card;
             return {};
         }},
        {.name = "--memory",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto kb = cli::parse_integer(v);
             // The range is checked on the 64-bit value, before the narrowing below, so a negative
             // or huge number is refused instead of wrapping into a plausible size.
             if (!kb || *kb < kMinMemoryKb || *kb > kMaxMemoryKb) {
                 return cli::bad_value("--memory", v, "a size in KB from 64 to 640");
             }
             o.machine.memory_kb = uint32_t(*kb);
             return {};
         }},
        {.name = "--clock",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto seconds = cli::parse_calendar(v);
             if (!seconds) {
                 return cli::bad_value("--clock", v,
                                       "a UTC time YYYY-MM-DDTHH:MM:SS from 1980 to 2099");
             }
             // Stored as seconds since 1970 in UTC: the default in the help, 2027-01-01T00:00:00,
             // would be 20819 days or 1798761600.
             o.machine.calendar_at_boot = *seconds;
             return {};
         }},
        {.name = "--scale",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             auto n = cli::parse_integer(v);
             // As with the memory size, the check precedes the cast to int, which therefore loses
             // nothing.
             if (!n || *n < 1 || *n > kMaxScale) {
                 return cli::bad_value("--scale", v, "a whole number from 1 to 8");
             }
             o.scale = int(*n);
             return {};
         }},
    };
}

// `name` must be the table's long name: the parser records "--help" even when "-h" was typed.
bool was_given(const cli::Parsed& parsed, std::string_view name) {
    return std::ranges::find(parsed.given, name) != parsed.given.end();
}

// Checks that need the whole command line.
base::Result<void> check_combination(const Options& o, const cli::Parsed& parsed) {
    if (was_given(parsed, "--sb") && !o.machine.sound_blaster.present) {
        return base::Error{"--sb and --no-sound-card contradict each other"};
    }
    const std::vector<std::string> paths = output_paths(o);
    // Outputs that were not asked for are empty strings in this list and do not count. `--wav -
    // --report -` counts 2 and is refused, since the two streams would be mixed; so are two
    // screenshots to "-".
    if (std::count(paths.begin(), paths.end(), "-") > 1) {
        return base::Error{"only one output can go to standard output (-)"};
    }
    // With no set end, no key or screenshot time can lie beyond it.
    if (!o.seconds) {
        return {};
    }
    // A time equal to the end is accepted: with `--seconds 5`, a key at 5 passes and one at 5.1
    // does not. The comparison has to wait for the whole command line because --seconds may come
    // after the times it limits.
    auto beyond = [&](double t) { return t > *o.seconds; };
    if (std::ranges::any_of(o.key_times, beyond)) {
        return base::Error{"--key-at: a key time lies after the end of the run (--seconds)"};
    }
    if (std::ranges::any_of(o.screenshots, [&](const auto& s) { return beyond(s.at_seconds); })) {
        return base::Error{
            "--screenshot: a screenshot time lies after the end of the run (--seconds)"};
    }
    return {};
}

// The options a page's query may give: the machine's, the keys and the run's end.
constexpr std::string_view kPageOptions[] = {"--clock", "--sb",     "--no-sound-card", "--memory",
                                             "--speed", "--key-at", "--seconds"};

// Options that only a window uses.
constexpr std::string_view kWindowOnly[] = {"--scale", "--fullscreen", "--no-audio",
                                            "--present-log"};

// The options of a parsed command line, checked as a whole.
base::Result<ParsedOptions> checked(const base::Result<cli::Parsed>& parsed, ParsedOptions result) {
    // The parser's error goes first, since after one the options may be only partly filled and
    // checking them together would mean little.
    if (!parsed) {
        return parsed.error();
    }
    // The program takes no operands, so a stray word is an error; only the first is named.
    if (!parsed->operands.empty()) {
        return base::Error{"unexpected argument '" + parsed->operands.front() + "'"};
    }
    if (auto combined = check_combination(result.options, *parsed); !combined) {
        return combined.error();
    }
    // These options do no harm in a headless run, so they bring a warning and the run goes on. The
    // warnings follow the order of kWindowOnly, not that of the command line. A page's query
    // cannot get here with `headless` set, as its table lacks that option.
    if (result.options.headless) {
        for (std::string_view name : kWindowOnly) {
            if (was_given(*parsed, name)) {
                result.warnings.push_back(std::string(name) + " has no effect in a headless run");
            }
        }
    }
    return result;
}

}  // namespace

std::vector<std::string> output_paths(const Options& o) {
    // An output that was not requested still has its entry, an empty string, so callers must be
    // ready to pass over it. Screenshots follow the fixed outputs in the order they were given.
    std::vector<std::string> paths{o.wav_path, o.video_path, o.report_path, o.dump_module_path};
    for (const auto& shot : o.screenshots) {
        paths.push_back(shot.path);
    }
    return paths;
}

bool is_png_name(std::string_view path) {
    // Standard output has no extension to check, so "-" is accepted as a PNG destination.
    if (path == "-") {
        return true;
    }
    // A shorter name would make `size() - 4` wrap around and substr throw. Four characters are
    // enough: ".png" itself passes.
    if (path.size() < 4) {
        return false;
    }
    // The ending is copied so that it can be lowered for the comparison, leaving the caller's path
    // as typed: "shot.PNG" is accepted and keeps its capitals.
    std::string extension(path.substr(path.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return char(std::tolower(c)); });
    return extension == ".png";
}

base::Result<ParsedOptions> parse_options(std::span<const std::string_view> args) {
    ParsedOptions result;
    // The table writes into result.options, so `result` is declared first and is moved away only
    // after the parse has called its last setter.
    const std::vector<cli::Option> table = option_table(result.options);
    base::Result<cli::Parsed> parsed = cli::parse(table, args);
    return checked(parsed, std::move(result));
}

base::Result<ParsedOptions> parse_page_query(std::string_view query) {
    ParsedOptions result;
    std::vector<cli::Option> table = option_table(result.options);
    // Options outside kPageOptions are removed from the table rather than refused later, so a
    // query with `headless` or `wav=x.wav` fails as an unknown option and its setter never runs. A
    // new option is therefore closed to pages until it is added to that list.
    std::erase_if(table, [](const cli::Option& option) {
        return std::ranges::find(kPageOptions, option.name) == std::end(kPageOptions);
    });
    base::Result<cli::Parsed> parsed = cli::parse_query(table, query);
    return checked(parsed, std::move(result));
}

std::string usage_text() {
    // This text is written by hand, not made from option_table: a new option, limit or default has
    // to be entered here as well. The 4:3 size follows from mode 13h's 320 x 200 pixels, as 320 x
    // 5 = 1600 and 200 x 6 = 1200.
    return R"(Usage: intro [OPTION]...
Runs the release intro on a virtual PC, in a window with sound, or headless
with capture. Times are virtual seconds since the machine was switched on,
from 0 to 9000000. A file name - means standard output.

Front end:
  --headless              no window; the machine runs as fast as it can
  --scale N               window size, 320x240 times N (1 to 8, default 3)
  --fullscreen            start in fullscreen (Alt+Enter toggles)
  --no-audio              no sound output (the card still plays; the clock
                          follows the host's)
  --present-log FILE      one line per presented frame: host seconds, frame,
                          virtual seconds, seconds of sound on the way
  --verbose               the sound system's and ffmpeg's own messages too
Run and capture:
  --seconds S             stop after S seconds, above 0 (default: when the
                          program ends)
  --key-at S              press a key at S seconds (repeatable)
  --screenshot S:FILE.png save the latest frame at or before S seconds
                          (repeatable)
  --aspect native|4:3     picture shape: the screen's own pixels (default),
                          or 4:3 at 5x6 pixels per pixel (1600x1200)
  --wav FILE.wav          the sound card's output bytes (8-bit mono)
  --video FILE.mp4        a video with sound, made by ffmpeg (on PATH)
  --report FILE.json      the machine's state at the end, as JSON
Machine:
  --speed X               run X times as fast (0.01 to 100, default 1)
  --no-sound-card         no Sound Blaster card
  --sb PORT,IRQ,DMA,VER   the card: port 210 to 260 (hexadecimal), IRQ 2, 3,
                          5 or 7, DMA 0, 1 or 3, DSP 1.05, 2.00, 2.01, 3.02
                          or 4.05 (default 220,7,1,2.01)
  --memory KB             conventional memory, 64 to 640 (default 640)
  --clock YYYY-MM-DDTHH:MM:SS
                          calendar time at power-on, UTC, years 1980 to 2099
                          (default 2027-01-01T00:00:00)
Other:
  --dump-module FILE.dsm  write the built-in song as a module file and exit
  -h, --help              show this help and exit
  --version               show the version and exit
  --                      ends the options

Window keys:
  Alt+Enter               fullscreen on and off
  F12                     save a screenshot (intro-DATE-TIME.png) in the
                          current folder
  F11                     start or stop a WAV recording of the sound card
                          (intro-DATE-TIME.wav) in the current folder
  any other key           goes to the program: the show ends, as closing the
                          window does
Without a display, give the run an end: intro --headless --seconds S.

Exit status:
  0                       success
  1                       failure (a crash, a file that cannot be written)
  2                       bad usage
  130 or 143              after SIGINT or SIGTERM
  141                     standard output's reader went away (a closed pipe)
)";
}

void schedule_keys(pc::Machine& machine, const Options& options) {
    // One press of the space key is scheduled for each time, in the order given; a time given
    // twice is scheduled twice.
    for (double at : options.key_times) {
        machine.schedule_key(pc::from_seconds(at), pc::keys::kSpace);
    }
}

pc::Time run_limit(const Options& options) {
    // Without --seconds the limit is kNever, which leaves the end of the run to the program
    // itself. Zero cannot stand for "no limit", so the option's absence is what is tested.
    return options.seconds ? pc::from_seconds(*options.seconds) : pc::kNever;
}

}  // namespace host
