#include "host/intro_cli/options.h"

#include <algorithm>
#include <functional>
#include <map>

#include "host/cli/option_values.h"

namespace host {
namespace {

constexpr double kMinSpeed = 0.01, kMaxSpeed = 100;
constexpr int64_t kMinMemoryKb = 64, kMaxMemoryKb = 640;
constexpr int64_t kMaxScale = 8;

// One option's handler: takes the value (empty for flags), returns an error or "".
using ValueHandler = std::function<std::string(Options&, std::string_view)>;

struct OptionSpec {
    bool takes_value;
    ValueHandler apply;
};

std::string bad_value(std::string_view option, std::string_view value, std::string_view wanted) {
    return std::string(option) + ": '" + std::string(value) + "' is not " + std::string(wanted);
}

std::string set_path(std::string& path, std::string_view option, std::string_view value) {
    if (value.empty()) {
        return std::string(option) + ": the file name is empty";
    }
    path = value;
    return "";
}

// A time in virtual seconds, from `lowest` (excluded when `above`) to kLatestSeconds.
std::optional<double> parse_time(std::string_view text, double lowest, bool above) {
    auto s = parse_number(text);
    if (!s || *s < lowest || (above && *s == lowest) || *s > kLatestSeconds) {
        return std::nullopt;
    }
    return s;
}

const std::string kLatest = std::to_string(int64_t(kLatestSeconds));

OptionSpec flag(bool Options::*member) {
    return {false, [member](Options& o, std::string_view) {
                o.*member = true;
                return std::string();
            }};
}

const std::map<std::string_view, OptionSpec>& option_table() {
    static const std::map<std::string_view, OptionSpec> table{
        {"--help", flag(&Options::help)},
        {"-h", flag(&Options::help)},
        {"--version", flag(&Options::version)},
        {"--verbose", flag(&Options::verbose)},
        {"--headless", flag(&Options::headless)},
        {"--fullscreen", flag(&Options::fullscreen)},
        {"--no-audio", flag(&Options::no_audio)},
        {"--no-sound-card",
         {false,
          [](Options& o, std::string_view) {
              o.machine.sound_blaster.present = false;
              return std::string();
          }}},
        {"--seconds",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto s = parse_time(v, 0, true);
              if (!s) {
                  return bad_value("--seconds", v,
                                   "a number of seconds above 0 and at most " + kLatest);
              }
              o.seconds = *s;
              return "";
          }}},
        {"--key-at",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto s = parse_time(v, 0, false);
              if (!s) {
                  return bad_value("--key-at", v, "a time in seconds from 0 to " + kLatest);
              }
              o.key_times.push_back(*s);
              return "";
          }}},
        {"--screenshot",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              size_t colon = v.find(':');
              auto s = parse_time(v.substr(0, colon), 0, false);
              if (colon == std::string_view::npos || !s) {
                  return bad_value("--screenshot", v,
                                   "TIME:FILE.png with TIME in seconds from 0 to " + kLatest);
              }
              ScreenshotRequest shot{*s, ""};
              if (auto e = set_path(shot.path, "--screenshot", v.substr(colon + 1)); !e.empty()) {
                  return e;
              }
              if (!is_png_name(shot.path)) {
                  return "--screenshot: '" + shot.path + "' does not end in .png";
              }
              o.screenshots.push_back(shot);
              return "";
          }}},
        {"--aspect",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              if (v != "native" && v != "4:3") {
                  return bad_value("--aspect", v, "'native' or '4:3'");
              }
              o.screenshot_aspect = v == "4:3" ? Aspect::kFourThree : Aspect::kNative;
              return "";
          }}},
        {"--wav",
         {true, [](Options& o, std::string_view v) { return set_path(o.wav_path, "--wav", v); }}},
        {"--video",
         {true,
          [](Options& o, std::string_view v) { return set_path(o.video_path, "--video", v); }}},
        {"--report",
         {true,
          [](Options& o, std::string_view v) { return set_path(o.report_path, "--report", v); }}},
        {"--present-log",
         {true,
          [](Options& o, std::string_view v) {
              return set_path(o.present_log_path, "--present-log", v);
          }}},
        {"--dump-module",
         {true,
          [](Options& o, std::string_view v) {
              return set_path(o.dump_module_path, "--dump-module", v);
          }}},
        {"--speed",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto x = parse_number(v);
              if (!x || *x < kMinSpeed || *x > kMaxSpeed) {
                  return bad_value("--speed", v, "a speed factor from 0.01 to 100");
              }
              o.machine.speed = *x;
              return "";
          }}},
        {"--sb",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto card = parse_sound_blaster(v);
              if (!card) {
                  return bad_value("--sb", v,
                                   "PORT,IRQ,DMA,VERSION with PORT 210 to 260 (hexadecimal), IRQ "
                                   "2, 3, 5 or 7, DMA 0, 1 or 3 and VERSION 1.05, 2.00, 2.01, "
                                   "3.02 or 4.05, as in 220,7,1,2.01");
              }
              o.machine.sound_blaster = *card;
              return "";
          }}},
        {"--memory",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto kb = parse_integer(v);
              if (!kb || *kb < kMinMemoryKb || *kb > kMaxMemoryKb) {
                  return bad_value("--memory", v, "a size in KB from 64 to 640");
              }
              o.machine.memory_kb = uint32_t(*kb);
              return "";
          }}},
        {"--clock",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto seconds = parse_calendar(v);
              if (!seconds) {
                  return bad_value("--clock", v,
                                   "a UTC time YYYY-MM-DDTHH:MM:SS from 1980 to 2099");
              }
              o.machine.calendar_at_boot = *seconds;
              return "";
          }}},
        {"--scale",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto n = parse_integer(v);
              if (!n || *n < 1 || *n > kMaxScale) {
                  return bad_value("--scale", v, "a whole number from 1 to 8");
              }
              o.scale = int(*n);
              return "";
          }}},
    };
    return table;
}

// Checks that need the whole command line.
std::string check_combination(const Options& o, bool sb_given) {
    if (sb_given && !o.machine.sound_blaster.present) {
        return "--sb and --no-sound-card contradict each other";
    }
    const std::vector<std::string> paths = output_paths(o);
    if (std::count(paths.begin(), paths.end(), "-") > 1) {
        return "only one output can go to standard output (-)";
    }
    if (!o.seconds) {
        return "";
    }
    auto beyond = [&](double t) { return t > *o.seconds; };
    if (std::ranges::any_of(o.key_times, beyond)) {
        return "--key-at: a key time lies after the end of the run (--seconds)";
    }
    if (std::ranges::any_of(o.screenshots, [&](const auto& s) { return beyond(s.at_seconds); })) {
        return "--screenshot: a screenshot time lies after the end of the run (--seconds)";
    }
    return "";
}

// Options that only a window uses.
constexpr std::string_view kWindowOnly[] = {"--scale", "--fullscreen", "--no-audio",
                                            "--present-log"};

}  // namespace

std::vector<std::string> output_paths(const Options& o) {
    std::vector<std::string> paths{o.wav_path, o.video_path, o.report_path, o.dump_module_path};
    for (const auto& shot : o.screenshots) {
        paths.push_back(shot.path);
    }
    return paths;
}

bool is_png_name(std::string_view path) {
    if (path == "-") {
        return true;
    }
    if (path.size() < 4) {
        return false;
    }
    std::string extension(path.substr(path.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return char(std::tolower(c)); });
    return extension == ".png";
}

ParsedOptions parse_options(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    bool sb_given = false;
    std::vector<std::string_view> window_only;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i], name = arg, value;
        if (arg == "--") {
            // The program takes no file names: whatever follows the end of the options is one.
            if (i + 1 < args.size()) {
                parsed.error = "unexpected argument '" + std::string(args[i + 1]) + "'";
            }
            break;
        }
        bool inline_value = false;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        auto option = option_table().find(name);
        if (option == option_table().end()) {
            parsed.error = arg.starts_with("-") ? "unknown option '" + std::string(name) + "'"
                                                : "unexpected argument '" + std::string(arg) + "'";
            return parsed;
        }
        if (option->second.takes_value && !inline_value) {
            if (i + 1 == args.size()) {
                parsed.error = std::string(name) + " needs a value";
                return parsed;
            }
            value = args[++i];
        } else if (!option->second.takes_value && inline_value) {
            parsed.error = std::string(name) + " takes no value";
            return parsed;
        }
        sb_given = sb_given || name == "--sb";
        if (std::ranges::find(kWindowOnly, name) != std::end(kWindowOnly)) {
            window_only.push_back(name);
        }
        parsed.error = option->second.apply(parsed.options, value);
        if (!parsed.error.empty()) {
            return parsed;
        }
    }
    if (parsed.error.empty()) {
        parsed.error = check_combination(parsed.options, sb_given);
    }
    if (parsed.options.headless) {
        for (std::string_view name : window_only) {
            parsed.warnings.push_back(std::string(name) + " has no effect in a headless run");
        }
    }
    return parsed;
}

std::string usage_text() {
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
)";
}

void schedule_keys(pc::Machine& machine, const Options& options) {
    for (double at : options.key_times) {
        machine.schedule_key(pc::from_seconds(at), pc::keys::kSpace);
    }
}

pc::Time run_limit(const Options& options) {
    return options.seconds ? pc::from_seconds(*options.seconds) : pc::kNever;
}

}  // namespace host
