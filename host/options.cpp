/*
 * Turns a command line into Options with one table that pairs each option's name with a handler.
 * parse_options walks the arguments once, finds each value and lets the handler check and store
 * it. check_combination runs after the loop, so a --seconds given last still limits the key times
 * before it. Errors travel as strings, the empty string meaning success, and the first one ends
 * the parse. Callers must look at the error before using the options, which keep whatever was
 * stored up to the failure.
 */
#include "host/options.h"

#include <algorithm>
#include <functional>
#include <map>

#include "host/option_values.h"

namespace host {
namespace {

// Both ends of these ranges are allowed. The error messages and usage_text() spell the same
// numbers out as text, so a change here has to be made there too.
constexpr double kMinSpeed = 0.01, kMaxSpeed = 100;
constexpr int64_t kMinMemoryKb = 64, kMaxMemoryKb = 640;
constexpr int64_t kMaxScale = 8;

// One option's handler: takes the value (empty for flags), returns an error or "".
using ValueHandler = std::function<std::string(Options&, std::string_view)>;

struct OptionSpec {
    // Tells parse_options how to read the argument: when false, --name=value is an error; when
    // true, a missing value is one.
    bool takes_value;
    ValueHandler apply;
};

// `wanted` has to read on after "is not": --scale 9 gives "--scale: '9' is not a whole number from
// 1 to 8".
std::string bad_value(std::string_view option, std::string_view value, std::string_view wanted) {
    return std::string(option) + ": '" + std::string(value) + "' is not " + std::string(wanted);
}

// Copies the name, so the stored path does not depend on the argument's storage. An empty name
// arises from --wav= and the like; whether the file can be written is not tested here.
std::string set_path(std::string& path, std::string_view option, std::string_view value) {
    if (value.empty()) return std::string(option) + ": the file name is empty";
    path = value;
    return "";
}

// Makes the table entry for a plain switch from a pointer to the bool it sets. The handler can
// ignore its value, as parse_options refuses one for a switch.
OptionSpec flag(bool Options::*member) {
    return {false, [member](Options& o, std::string_view) {
                o.*member = true;
                return std::string();
            }};
}

// Built on the first call and kept from then on; the keys view string literals, so they stay
// valid. Names must match exactly, without abbreviations. Handlers store a value only after its
// check has passed. Repeating an option that takes a value replaces the earlier one, except for
// --key-at and --screenshot, which append.
const std::map<std::string_view, OptionSpec>& option_table() {
    static const std::map<std::string_view, OptionSpec> table{
        {"--help", flag(&Options::help)},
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
              auto s = parse_number(v);
              // `!s` comes first because *s may be read only when the number parsed. Zero is
              // refused here but accepted by --key-at.
              if (!s || *s <= 0) return bad_value("--seconds", v, "a positive number of seconds");
              o.seconds = *s;
              return "";
          }}},
        {"--key-at",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto s = parse_number(v);
              if (!s || *s < 0) return bad_value("--key-at", v, "a time in seconds (0 or more)");
              o.key_times.push_back(*s);
              return "";
          }}},
        {"--screenshot",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              // The first colon ends the time, so later ones belong to the file name: 2.5:a:b.png
              // means a:b.png at 2.5 s. Without a colon the whole value is tried as a time, and
              // the npos test must refuse it before colon + 1, which would wrap round to 0, is
              // used.
              size_t colon = v.find(':');
              auto s = parse_number(v.substr(0, colon));
              if (colon == std::string_view::npos || !s || *s < 0)
                  return bad_value("--screenshot", v, "TIME:FILE.png with TIME in seconds");
              ScreenshotRequest shot{*s, ""};
              if (auto e = set_path(shot.path, "--screenshot", v.substr(colon + 1)); !e.empty())
                  return e;
              o.screenshots.push_back(shot);
              return "";
          }}},
        {"--aspect",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              if (v != "native" && v != "4:3") return bad_value("--aspect", v, "'native' or '4:3'");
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
              if (!x || *x < kMinSpeed || *x > kMaxSpeed)
                  return bad_value("--speed", v, "a speed factor from 0.01 to 100");
              o.machine.speed = *x;
              return "";
          }}},
        {"--sb",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto card = parse_sound_blaster(v);
              if (!card)
                  return bad_value("--sb", v,
                                   "PORT,IRQ,DMA,VERSION with PORT 210 to 260 (hexadecimal), IRQ "
                                   "2, 3, 5 or 7, DMA 0, 1 or 3 and VERSION 1.05, 2.00, 2.01, "
                                   "3.02 or 4.05, as in 220,7,1,2.01");
              o.machine.sound_blaster = *card;
              return "";
          }}},
        {"--memory",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto kb = parse_integer(v);
              if (!kb || *kb < kMinMemoryKb || *kb > kMaxMemoryKb)
                  return bad_value("--memory", v, "a size in KB from 64 to 640");
              // The check above leaves 64 to 640, so the cast cannot lose anything.
              o.machine.memory_kb = uint32_t(*kb);
              return "";
          }}},
        {"--clock",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto seconds = parse_calendar(v);
              if (!seconds)
                  return bad_value("--clock", v,
                                   "a UTC time YYYY-MM-DDTHH:MM:SS from 1980 to 2099");
              o.machine.calendar_at_boot = *seconds;
              return "";
          }}},
        {"--scale",
         {true,
          [](Options& o, std::string_view v) -> std::string {
              auto n = parse_integer(v);
              if (!n || *n < 1 || *n > kMaxScale)
                  return bad_value("--scale", v, "a whole number from 1 to 8");
              o.scale = int(*n);
              return "";
          }}},
    };
    return table;
}

// Checks that need the whole command line.
std::string check_combination(const Options& o, bool sb_given) {
    if (sb_given && !o.machine.sound_blaster.present)
        return "--sb and --no-sound-card contradict each other";
    // The checks below read *o.seconds, which exists only when a run length was given; a run
    // without one has no end to compare with.
    if (!o.seconds) return "";
    // Strictly later: with --seconds 5 a key at 5 is accepted and one at 5.1 is refused.
    auto beyond = [&](double t) { return t > *o.seconds; };
    if (std::ranges::any_of(o.key_times, beyond))
        return "--key-at: a key time lies after the end of the run (--seconds)";
    if (std::ranges::any_of(o.screenshots, [&](const auto& s) { return beyond(s.at_seconds); }))
        return "--screenshot: a screenshot time lies after the end of the run (--seconds)";
    return "";
}

}  // namespace

// --help is an ordinary switch here and does not end the parse: --help --bogus still reports the
// unknown option.
ParsedOptions parse_options(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    bool sb_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i], name = arg, value;
        // Kept apart from `value` because an inline value may be empty: --wav= must not take the
        // next argument, and --headless= must still be refused.
        bool inline_value = false;
        // Splits at the first '=', so a value may contain more of them: --wav=a=b.wav names the
        // file a=b.wav. An argument such as -x=1 is left whole.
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
        // The next argument is taken whatever it looks like: --key-at -1 passes -1 to the handler,
        // which refuses it. Advancing `i` keeps the loop from reading the value as an option.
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
        parsed.error = option->second.apply(parsed.options, value);
        if (!parsed.error.empty()) return parsed;
    }
    parsed.error = check_combination(parsed.options, sb_given);
    return parsed;
}

std::string usage_text() {
    // Printed as it stands: ranges and defaults are typed by hand, not taken from the constants or
    // Options, and a new table entry needs its own line here.
    return R"(Usage: intro [OPTION]...
Runs the release intro on a virtual PC, in a window with sound, or headless with capture.
Times are virtual seconds since the machine was switched on.

Front end:
  --headless               run without a window, as fast as the host allows
  --scale N                initial window size, 320x240 times N (1 to 8, default 3)
  --fullscreen             start in fullscreen (Alt+Enter toggles)
  --present-log FILE       log each presented frame: host seconds, frame number,
                           virtual seconds, seconds of sound on its way to the speaker
  --no-audio               no sound output (the card still plays, the virtual clock runs
                           on the host's clock)
Run and capture:
  --seconds S              stop after S seconds (default: when the program ends)
  --key-at S               press a key at S seconds (repeatable)
  --screenshot S:FILE.png  save the latest complete frame at or before S seconds (repeatable)
  --aspect native|4:3      screenshot shape: the screen's own size (default) or 4:3
  --wav FILE.wav           record the sound card's output bytes (8-bit mono, the card's rate)
  --video FILE.mp4         record a video through ffmpeg (must be on PATH)
  --report FILE.json       write the machine's state at exit as JSON
Machine:
  --speed X                run the machine X times as fast (0.01 to 100, default 1)
  --no-sound-card          no Sound Blaster card in the machine
  --sb PORT,IRQ,DMA,VER    the card's settings, default 220,7,1,2.01 (port in hexadecimal)
  --memory KB              conventional memory, 64 to 640 (default 640)
  --clock YYYY-MM-DDTHH:MM:SS  calendar time at power-on, UTC (default 2027-01-01T00:00:00)
Other:
  --dump-module FILE.dsm   write the built-in song as a module file and exit
  --help                   show this help and exit

Window keys: Alt+Enter fullscreen, F12 screenshot, F11 start/stop a WAV recording; every
other key goes to the program. Exit status: 0 success, 1 failure, 2 bad usage.
)";
}

}  // namespace host
