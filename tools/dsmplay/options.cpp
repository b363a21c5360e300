// Parsing dsmplay's command line: one mode, its options, one file.
#include "tools/dsmplay/options.h"

#include <charconv>
#include <cmath>
#include <set>

const char* const kUsage =
    "usage: dsmplay FILE.dsm                        play live (--repeat N stops after N times)\n"
    "       dsmplay --render [-o OUT.wav] [--rate HZ] [--seconds S | --repeat N] FILE.dsm\n"
    "       dsmplay --hq [--stereo PERCENT] [--rate HZ] [--render ...] FILE.dsm\n"
    "       dsmplay --info [--json] [--rate HZ] FILE.dsm\n"
    "       dsmplay --patterns FILE.dsm\n"
    "       dsmplay --trace [--seconds S] [--rate HZ] FILE.dsm\n"
    "       dsmplay --help\n"
    "\n"
    "--render writes 8-bit unsigned mono PCM, exactly the player's mixed output at the mixing\n"
    "rate (default 22050 Hz, 4000 to 48000), from the song's start; without --seconds it renders\n"
    "the song once up to the point where it loops, --repeat N times. --hq plays or renders the\n"
    "high-quality mix instead: 16-bit stereo, interpolated and de-clicked, at 48000 Hz unless\n"
    "--rate says otherwise (8000 to 96000); --stereo sets how far apart the channels sit, from\n"
    "0 (mono) to 100 (default 50). --trace prints the sequencer's state per tick as TSV.\n"
    "Exit status: 0 success, 1 bad input file, 2 bad usage.\n";

namespace {

template <class Number>
std::optional<Number> parse_number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view mode_name(Mode mode) {
    switch (mode) {
        case Mode::kRender:
            return "--render";
        case Mode::kInfo:
            return "--info";
        case Mode::kPatterns:
            return "--patterns";
        case Mode::kTrace:
            return "--trace";
        case Mode::kHelp:
            return "--help";
        case Mode::kLive:
            break;
    }
    return "live playback";
}

// Which options each mode takes.
bool allows(Mode mode, std::string_view option) {
    if (option == "-o") {
        return mode == Mode::kRender;
    }
    if (option == "--rate") {
        return mode == Mode::kRender || mode == Mode::kInfo || mode == Mode::kTrace;
    }
    if (option == "--hq") {
        return mode == Mode::kRender || mode == Mode::kLive;
    }
    if (option == "--seconds") {
        return mode == Mode::kRender || mode == Mode::kTrace;
    }
    if (option == "--repeat") {
        return mode == Mode::kRender || mode == Mode::kLive;
    }
    if (option == "--json") {
        return mode == Mode::kInfo;
    }
    return false;
}

}  // namespace

std::variant<Options, std::string> parse_options(std::span<const std::string_view> args) {
    Options options;
    std::optional<Mode> mode;
    std::set<std::string_view> given;
    std::optional<std::string_view> file;
    std::optional<std::string_view> rate_text;  // checked once --hq is known

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const std::pair<std::string_view, Mode> modes[] = {
            {"--render", Mode::kRender}, {"--info", Mode::kInfo}, {"--patterns", Mode::kPatterns},
            {"--trace", Mode::kTrace},   {"--help", Mode::kHelp}, {"-h", Mode::kHelp}};
        bool is_mode = false;
        for (const auto& [name, m] : modes) {
            if (arg != name) {
                continue;
            }
            if (mode && *mode != m) {
                return std::string(name) + " cannot be combined with " +
                       std::string(mode_name(*mode));
            }
            mode = m;
            is_mode = true;
        }
        if (is_mode) {
            continue;
        }

        if (arg == "--json" || arg == "--hq") {
            (arg == "--json" ? options.json : options.hq) = true;
            given.insert(arg);
            continue;
        }
        if (arg == "-o" || arg == "--rate" || arg == "--seconds" || arg == "--repeat" ||
            arg == "--stereo") {
            if (i + 1 >= args.size()) {
                return std::string(arg) + " needs a value";
            }
            if (!given.insert(arg).second) {
                return std::string(arg) + " is given twice";
            }
            const std::string_view value = args[++i];
            if (arg == "-o") {
                if (value.empty()) {
                    return std::string("-o needs a file name");
                }
                options.output = value;
            } else if (arg == "--rate") {
                rate_text = value;
            } else if (arg == "--stereo") {
                const auto percent = parse_number<int>(value);
                if (!percent || *percent < 0 || *percent > 100) {
                    return "--stereo must be a whole number from 0 to 100, not '" +
                           std::string(value) + "'";
                }
                options.stereo_percent = *percent;
            } else if (arg == "--seconds") {
                const auto seconds = parse_number<double>(value);
                if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 ||
                    *seconds > kLongestRenderSeconds) {
                    return "--seconds must be a number above 0 and at most 86400, not '" +
                           std::string(value) + "'";
                }
                options.seconds = *seconds;
            } else {
                const auto repeat = parse_number<int>(value);
                if (!repeat || *repeat < 1 || *repeat > 1000) {
                    return "--repeat must be a whole number from 1 to 1000, not '" +
                           std::string(value) + "'";
                }
                options.repeat = *repeat;
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + std::string(arg);
        }
        if (file) {
            return "only one module file can be given";
        }
        file = arg;
    }

    options.mode = mode.value_or(Mode::kLive);
    if (options.mode == Mode::kHelp) {
        return options;
    }
    for (const std::string_view option : given) {
        // With --hq, live playback takes the options of the high-quality mix too.
        const bool hq_live = options.hq && options.mode == Mode::kLive &&
                             (option == "--rate" || option == "--stereo");
        if (option == "--stereo" && !options.hq) {
            return std::string("--stereo applies only to --hq");
        }
        if (!hq_live && option != "--stereo" && !allows(options.mode, option)) {
            return std::string(option) + " does not apply to " +
                   std::string(mode_name(options.mode));
        }
    }
    const uint32_t lowest = options.hq ? kHqLowestRateHz : kLowestRateHz;
    const uint32_t highest = options.hq ? kHqHighestRateHz : kHighestRateHz;
    options.rate_hz = options.hq ? kHqDefaultRateHz : kDefaultRateHz;
    if (rate_text) {
        const auto rate = parse_number<uint32_t>(*rate_text);
        if (!rate || *rate < lowest || *rate > highest) {
            return "--rate must be a whole number of Hz from " + std::to_string(lowest) + " to " +
                   std::to_string(highest) + (options.hq ? " with --hq" : "") + ", not '" +
                   std::string(*rate_text) + "'";
        }
        options.rate_hz = *rate;
    }
    if (options.seconds && options.repeat) {
        return std::string("--seconds and --repeat cannot both be given");
    }
    if (!file) {
        return std::string("no module file given");
    }
    options.input = *file;
    return options;
}

uint16_t mixing_rate_hz(const Options& options) {
    return options.hq ? hq_sequencer_rate_hz(options.rate_hz) : uint16_t(options.rate_hz);
}
