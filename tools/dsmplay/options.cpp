// Parsing dsmplay's command line: one mode, its options, one file.
#include "tools/dsmplay/options.h"

#include <charconv>
#include <cmath>
#include <set>

const char* const kUsage =
    "Usage: dsmplay [--repeat N] [--hq] MODULE\n"
    "  or:  dsmplay --render [-o OUT.wav] [--seconds S | --repeat N] [--hq] MODULE\n"
    "  or:  dsmplay --info [--json] [--rate HZ] MODULE\n"
    "  or:  dsmplay --patterns MODULE\n"
    "  or:  dsmplay --trace [--seconds S] [--rate HZ] MODULE\n"
    "  or:  dsmplay --convert [-o OUT.dsm] MODULE\n"
    "  or:  dsmplay --help | --version\n"
    "Plays a DSM or MOD module (MODULE) live, renders it to a WAV file, or shows\n"
    "what it has.\n"
    "Every mode takes -q, --verbose, --rate and --stereo where they apply.\n"
    "\n"
    "  --render       8-bit unsigned mono PCM, exactly the player's mixed output,\n"
    "                 from the song's start; once up to where the song loops\n"
    "                 unless --seconds or --repeat says otherwise\n"
    "  -o OUT.wav     the WAV file (default: the module's name with .wav)\n"
    "  --rate HZ      mixing rate, 4000 to 48000 (default 22050)\n"
    "  --seconds S    length in seconds, above 0 and at most 86400\n"
    "  --repeat N     passes of the song, 1 to 1000; live play stops after them\n"
    "  --hq           the high-quality mix instead: 16-bit stereo, interpolated\n"
    "                 and de-clicked, 48000 Hz unless --rate says (8000 to 96000)\n"
    "  --stereo P     with --hq, how far apart the channels sit: 0 (mono) to 100\n"
    "                 (default 50)\n"
    "  --info         header, orders, samples and duration (--json: as JSON)\n"
    "  --patterns     the patterns as text\n"
    "  --trace        the sequencer's state after every tick, as TSV\n"
    "  --convert      the module as DSM (-o OUT.dsm, default: the name with .dsm)\n"
    "  -q, --quiet    no progress bar and no status line\n"
    "  --verbose      the sound system's own messages too\n"
    "  --             ends the options\n"
    "A file name - is standard input for MODULE and standard output for -o.\n"
    "A MOD module (4-channel tags, nCHN and nnCH up to 16 channels, OCTA, OKTA,\n"
    "CD81, or the 15-sample layout) is converted to DSM on the way in: every mode\n"
    "plays the conversion; --info shows what it changed, --trace the MOD's rows.\n"
    "\n"
    "Keys while playing:\n"
    "  n, Right       next order entry\n"
    "  p, Left        previous order entry\n"
    "  + and -        tempo up and down\n"
    "  Up and Down    volume up and down\n"
    "  q, Esc         quit\n"
    "\n"
    "Exit status:\n"
    "  0              success\n"
    "  1              bad input or output file\n"
    "  2              bad usage\n"
    "  130 or 143     after SIGINT or SIGTERM\n";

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
        case Mode::kConvert:
            return "--convert";
        case Mode::kHelp:
            return "--help";
        case Mode::kVersion:
            return "--version";
        case Mode::kLive:
            break;
    }
    return "live playback";
}

// Which options each mode takes.
bool allows(Mode mode, std::string_view option) {
    if (option == "-o") {
        return mode == Mode::kRender || mode == Mode::kConvert;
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
    if (option == "--quiet") {
        return mode == Mode::kRender || mode == Mode::kLive;
    }
    if (option == "--verbose") {
        return mode == Mode::kLive;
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

    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with("-")) {
            if (file) {
                return std::string("only one module file can be given");
            }
            file = arg;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::pair<std::string_view, Mode> modes[] = {{"--render", Mode::kRender},
                                                           {"--info", Mode::kInfo},
                                                           {"--patterns", Mode::kPatterns},
                                                           {"--trace", Mode::kTrace},
                                                           {"--convert", Mode::kConvert},
                                                           {"--help", Mode::kHelp},
                                                           {"-h", Mode::kHelp},
                                                           {"--version", Mode::kVersion}};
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
        if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
            given.insert("--quiet");
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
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
        return "unknown option " + std::string(arg);
    }

    options.mode = mode.value_or(Mode::kLive);
    if (options.mode == Mode::kHelp || options.mode == Mode::kVersion) {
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
    const uint32_t lowest = options.hq ? hq::kLowestRateHz : kLowestRateHz;
    const uint32_t highest = options.hq ? hq::kHighestRateHz : kHighestRateHz;
    options.rate_hz = options.hq ? hq::kDefaultRateHz : kDefaultRateHz;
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
    const bool writes_a_file = options.mode == Mode::kRender || options.mode == Mode::kConvert;
    if (writes_a_file && options.input == "-" && options.output.empty()) {
        return std::string("-o is needed when the module comes from standard input");
    }
    return options;
}

uint16_t mixing_rate_hz(const Options& options) {
    return options.hq ? hq::sequencer_rate_hz(options.rate_hz) : uint16_t(options.rate_hz);
}
