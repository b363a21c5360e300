// Parsing dsmplay's command line: one mode, its options, the module files.
#include "tools/dsmplay/options.h"

#include <algorithm>
#include <filesystem>

#include "host/cli/option_values.h"
#include "host/cli/parser.h"

namespace dsmplay {

// The limits and defaults here are plain text, apart from the constants that enforce them. A
// change to kMostRepeats, kMostJobs or a rate limit has to be made here too, and in the messages
// that option_table gives for bad values.
const char* const kUsage =
    "Usage: dsmplay [--repeat N] [--hq] [--shuffle] MODULE|FOLDER...\n"
    "  or:  dsmplay --render [-o OUT] [--seconds S | --repeat N] [--hq] MODULE...\n"
    "  or:  dsmplay --info [--json] [--rate HZ] MODULE...\n"
    "  or:  dsmplay --patterns MODULE...\n"
    "  or:  dsmplay --trace [--seconds S] [--rate HZ] MODULE\n"
    "  or:  dsmplay --convert [-o OUT] MODULE...\n"
    "  or:  dsmplay --help | --version\n"
    "Plays DSM and MOD modules live, one after the other (a FOLDER stands for\n"
    "every module under it, in name order), renders one to a sound file (WAV,\n"
    "FLAC, Ogg Vorbis or Opus), or shows what it has.\n"
    "Every mode takes -q, --verbose, --rate and --stereo where they apply.\n"
    "\n"
    "  --render       8-bit unsigned mono PCM, exactly the player's mixed output,\n"
    "                 from the song's start; once up to where the song loops\n"
    "                 unless --seconds or --repeat says otherwise\n"
    "  -o OUT.wav     the sound file (default: beside the module, its name with the\n"
    "                 format's extension) or a folder for it (DIR/); its extension\n"
    "                 (.wav, .flac, .ogg, .opus) gives its format\n"
    "  --format F     wav, flac, ogg (Vorbis) or opus, for an output whose name says\n"
    "                 none (-, a folder, a device; default wav)\n"
    "  --rate HZ      mixing rate, 4000 to 48000 (default 22050)\n"
    "  --seconds S    length in seconds, above 0 and at most 86400\n"
    "  --repeat N     passes of the song, 1 to 1000; live play stops after them\n"
    "                 (default: one pass a song when several play, else until q)\n"
    "  --shuffle      live play: the songs in a random order\n"
    "  --hq           the high-quality mix instead: stereo, interpolated and\n"
    "                 de-clicked, 48000 Hz unless --rate says (8000 to 96000)\n"
    "  --stereo P     with --hq, how far apart the channels sit: 0 (mono) to 100\n"
    "                 (default 50)\n"
    "  --gain DB      with --hq, decibels added to the level at which a typical\n"
    "                 song plays at about -16 LUFS, whatever its channels: -60 to 30\n"
    "  --normalize    with --render --hq, renders twice: to an integrated loudness\n"
    "                 of -16 LUFS (EBU R128) with true peaks at most -1 dBTP\n"
    "  --bits N       with --render --hq, 16 or 24 bits a sample (WAV and FLAC;\n"
    "                 default 16)\n"
    "  --float        with --render --hq, 32-bit float samples (WAV only)\n"
    "  --interpolation NAME\n"
    "                 with --hq, how samples are read between their points: nearest,\n"
    "                 linear, cubic, sinc8, sinc16 or sinc32 (default sinc16)\n"
    "  --info         header, orders, samples, duration and the tags a render\n"
    "                 carries: title, software, sample names (--json: as JSON)\n"
    "  --patterns     the patterns as text\n"
    "  --trace        the sequencer's state after every tick, as TSV\n"
    "  --convert      the module as DSM (-o OUT.dsm, default: beside the module, its\n"
    "                 name with .dsm)\n"
    "  -q, --quiet    no progress bar, no status screen, no song lines\n"
    "  -j, --jobs N   with several modules, N files at a time (default: one per\n"
    "                 processor); for one --render, N threads mix it (default:\n"
    "                 one per idle processor)\n"
    "  --verbose      the sound system's own messages too\n"
    "  --             ends the options\n"
    "A file name - is standard input for MODULE and standard output for -o.\n"
    "A MOD module (4-channel tags, nCHN and nnCH up to 16 channels, OCTA, OKTA,\n"
    "CD81, or the 15-sample layout) is converted to DSM on the way in: every mode\n"
    "plays the conversion; --info shows what it changed, --trace the MOD's rows.\n"
    "--render, --convert, --info and --patterns take several modules and folders\n"
    "(every DSM and MOD file under a folder, in name order): the outputs go beside\n"
    "their modules or into -o DIR/, the text in the modules' order (--info --json\n"
    "as JSON Lines with a \"file\" member); a module that fails is reported and the\n"
    "others go on.\n"
    "\n"
    "FLAC holds the samples exactly, the authentic render's 8 bits too; Ogg Vorbis\n"
    "and Opus are for listening, Opus at 8000, 12000, 16000, 24000 or 48000 Hz.\n"
    "Every file is tagged with the song's title, the software and the sample\n"
    "names (see --info).\n"
    "\n"
    "Keys while playing:\n"
    "  space          pause and resume\n"
    "  n, Right       next order entry\n"
    "  p, Left        previous order entry\n"
    "  + and -        tempo up and down\n"
    "  Up and Down    volume up and down\n"
    "  1-9, 0         mute or unmute channels 1-10\n"
    "  > and <        next and previous song\n"
    "  i              the sample list instead of the pattern view, and back\n"
    "  h, ?           the keys\n"
    "  q, Esc         quit\n"
    "\n"
    "Exit status:\n"
    "  0              success\n"
    "  1              bad input or output file (of any module of several)\n"
    "  2              bad usage\n"
    "  130 or 143     after SIGINT or SIGTERM\n"
    "  141            standard output's reader went away (a closed pipe)\n";

namespace {

constexpr int kMostRepeats = 1000;
constexpr int kMostStereoPercent = 100;
constexpr int kMostJobs = 1024;

// Names a mode as the user would type it, for error messages. Live playback has no option of its
// own, so it leaves the switch and gets a phrase that fits after "does not apply to".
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

// The modes that can work through several files as a batch. Live playback is left out although it
// accepts several songs: it plays them itself, and check makes a separate exception for it.
bool takes_several(Mode mode) {
    return mode == Mode::kRender || mode == Mode::kInfo || mode == Mode::kPatterns ||
           mode == Mode::kConvert;
}

// Which options each mode takes.
bool allows(Mode mode, std::string_view option) {
    // Options are compared by their long names where they have one, so -q and -j have to arrive as
    // --quiet and --jobs. An option missing from this list is refused in every mode, so a new one
    // needs a line here, unless it belongs to is_hq_option.
    if (option == "-o") {
        return mode == Mode::kRender || mode == Mode::kConvert;
    }
    if (option == "--rate") {
        // Live playback is not named here because it takes --rate only together with --hq, a case
        // that check lets through before it asks this function.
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
        // Of the modes that get as far as check, this leaves out only --trace.
        return mode == Mode::kRender || mode == Mode::kLive || takes_several(mode);
    }
    if (option == "--jobs") {
        return takes_several(mode);
    }
    if (option == "--verbose") {
        return mode == Mode::kLive;
    }
    if (option == "--shuffle") {
        return mode == Mode::kLive;
    }
    if (option == "--json") {
        return mode == Mode::kInfo;
    }
    if (option == "--format") {
        return mode == Mode::kRender;
    }
    return false;
}

// A whole number from `lowest` to `highest`.
std::optional<int64_t> whole_number(std::string_view text, int64_t lowest, int64_t highest) {
    // Text that is no number and a number out of range both come back empty, so a caller needs
    // only one message for the two. Both limits are themselves allowed.
    const auto n = cli::parse_integer(text);
    if (!n || *n < lowest || *n > highest) {
        return std::nullopt;
    }
    return n;
}

// What the table gathers before the options are checked as a whole.
struct Gathered {
    Options options;
    // Empty until a mode option is met. That tells "no mode given", which later becomes live
    // playback, from a mode already chosen that a second one would contradict.
    std::optional<Mode> mode;
    std::string rate_text;                    // checked once --hq is known
    std::optional<host::SoundFormat> format;  // --format
};

// The setters write through references into g while the command line is parsed, so g has to
// outlive the table and stay where it is. Most values are checked as they are read; whatever
// depends on another option waits for check, since options may come in any order.
std::vector<cli::Option> option_table(Gathered& g) {
    // Makes the setter for one mode. The mode is captured by value because the call that made the
    // setter is over by the time the setter runs.
    auto mode = [&g](Mode m) {
        return [&g, m](std::string_view) -> base::Result<void> {
            // Giving the same mode twice is accepted. With --render --info the second setter finds
            // kRender in place and answers that --info cannot be combined with --render.
            if (g.mode && *g.mode != m) {
                return base::Error{std::string(mode_name(m)) + " cannot be combined with " +
                                   std::string(mode_name(*g.mode))};
            }
            g.mode = m;
            return {};
        };
    };
    Options& o = g.options;
    return {
        {.name = "--render", .set = mode(Mode::kRender)},
        {.name = "--info", .set = mode(Mode::kInfo)},
        {.name = "--patterns", .set = mode(Mode::kPatterns)},
        {.name = "--trace", .set = mode(Mode::kTrace)},
        {.name = "--convert", .set = mode(Mode::kConvert)},
        {.name = "--help", .short_name = "-h", .set = mode(Mode::kHelp)},
        {.name = "--version", .set = mode(Mode::kVersion)},
        {.name = "--json", .set = cli::set_true(o.json)},
        {.name = "--hq", .set = cli::set_true(o.hq)},
        {.name = "--shuffle", .set = cli::set_true(o.shuffle)},
        {.name = "--quiet", .short_name = "-q", .set = cli::set_true(o.quiet)},
        {.name = "--verbose", .set = cli::set_true(o.verbose)},
        {.name = "-o", .takes_value = true, .set = cli::set_file_name(o.output, "-o")},
        {.name = "--jobs",
         .short_name = "-j",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             // The range in the message is written out by hand, so it has to be kept in step with
             // kMostJobs.
             const auto jobs = whole_number(v, 1, kMostJobs);
             if (!jobs) {
                 return cli::bad_value("--jobs", v, "a whole number from 1 to 1024");
             }
             o.jobs = unsigned(*jobs);
             return {};
         }},
        {.name = "--rate",
         .takes_value = true,
         .set = [&g](std::string_view v) -> base::Result<void> {
             // Only stored for now: 96000 is within the range that goes with --hq but above the
             // ordinary one, and --hq may still follow on the command line.
             g.rate_text = v;
             return {};
         }},
        {.name = "--seconds",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             const auto seconds = cli::parse_number(v);
             // Zero is refused, since a length of nothing has no use, while the upper limit itself
             // is accepted. Fractions pass, because the value is parsed as a number and not as a
             // whole one.
             if (!seconds || *seconds <= 0 || *seconds > kLongestRenderSeconds) {
                 return cli::bad_value("--seconds", v, "a number above 0 and at most 86400");
             }
             o.seconds = *seconds;
             return {};
         }},
        {.name = "--repeat",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             const auto repeat = whole_number(v, 1, kMostRepeats);
             if (!repeat) {
                 return cli::bad_value("--repeat", v, "a whole number from 1 to 1000");
             }
             o.repeat = int(*repeat);
             return {};
         }},
        {.name = "--stereo",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             const auto percent = whole_number(v, 0, kMostStereoPercent);
             // Tests whether there is a value, not what it is, so 0 (mono) is accepted.
             if (!percent) {
                 return cli::bad_value("--stereo", v, "a whole number from 0 to 100");
             }
             o.stereo_percent = int(*percent);
             return {};
         }},
        {.name = "--gain",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             const auto gain = cli::parse_number(v);
             // Both limits are accepted. The message spells them out, so it has to change along
             // with kLowestGainDb and kHighestGainDb.
             if (!gain || *gain < kLowestGainDb || *gain > kHighestGainDb) {
                 return cli::bad_value("--gain", v, "a number of decibels from -60 to 30");
             }
             o.gain_db = *gain;
             return {};
         }},
        {.name = "--normalize", .set = cli::set_true(o.normalize)},
        {.name = "--float", .set = cli::set_true(o.floating)},
        {.name = "--bits",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             // Compared as text, so another spelling such as "016" is refused. After this test a
             // value that is not 16 can only be 24.
             if (v != "16" && v != "24") {
                 return cli::bad_value("--bits", v, "16 or 24");
             }
             o.bits = v == "16" ? 16 : 24;
             return {};
         }},
        {.name = "--format",
         .takes_value = true,
         .set = [&g](std::string_view v) -> base::Result<void> {
             // Kept apart from the options because the name given with -o may settle the format
             // too; output_format compares the two.
             g.format = host::sound_format_named(v);
             if (!g.format) {
                 return cli::bad_value("--format", v, "wav, flac, ogg or opus");
             }
             return {};
         }},
        {.name = "--interpolation",
         .takes_value = true,
         .set = [&o](std::string_view v) -> base::Result<void> {
             const auto kernel = hq::kernel_named(v);
             if (!kernel) {
                 return cli::bad_value("--interpolation", v,
                                       "nearest, linear, cubic, sinc8, sinc16 or sinc32");
             }
             o.interpolation = *kernel;
             return {};
         }},
    };
}

// The options of the high-quality mix's render, which live playback does not take.
bool is_hq_render_option(std::string_view option) {
    // These three count as options of the high-quality mix as well, through is_hq_option. Without
    // --hq the complaint is therefore about --hq, and with it about the mode.
    return option == "--normalize" || option == "--bits" || option == "--float";
}

// The options of the high-quality mix, which apply only with --hq.
bool is_hq_option(std::string_view option) {
    return option == "--stereo" || option == "--gain" || option == "--normalize" ||
           option == "--interpolation" || is_hq_render_option(option);
}

// Mode options stand in the list of given options like the others. check uses this to step over
// them, since allows knows none of them and would refuse them.
bool is_mode(std::string_view option) {
    return option == "--render" || option == "--info" || option == "--patterns" ||
           option == "--trace" || option == "--convert" || option == "--help" ||
           option == "--version";
}

// The render's format: -o's extension, or --format, or WAV where the name has no extension; and
// whether that format holds the samples the options ask for.
base::Result<void> output_format(Options& options, std::optional<host::SoundFormat> given,
                                 bool bits_given) {
    // Only the name of an actual file can tell a format. Standard output, a folder and an empty
    // name are left to --format or the default.
    const bool named_file =
        !options.output.empty() && options.output != "-" && !output_is_folder(options);
    const auto named = named_file ? host::sound_format_of_file(options.output) : std::nullopt;
    // Naming the format twice is fine as long as both agree: -o a.flac with --format flac passes,
    // with --format wav it does not.
    if (named && given && *named != *given) {
        return base::Error{"-o '" + options.output + "' is named for " +
                           host::sound_format_title(*named) + ", but --format gives " +
                           host::sound_format_title(*given)};
    }
    // A name such as x.mp3 asks for a format that dsmplay does not write: WAV under that name
    // would only mislead.
    const std::string extension =
        named_file ? std::filesystem::path(options.output).extension().string() : "";
    // --format settles the matter, so x.mp3 together with --format wav is written as asked. A name
    // without an extension also passes and falls back to WAV.
    if (!named && !given && !extension.empty()) {
        return base::Error{"-o '" + options.output + "': " + extension +
                           " is not a sound file dsmplay writes (.wav, .flac, .ogg or .opus); "
                           "give --format"};
    }
    // Where both are present they are equal by now, so the order matters only when one is missing:
    // the name, then --format, then WAV.
    options.format = named.value_or(given.value_or(host::SoundFormat::kWav));
    const bool lossy = options.format == host::SoundFormat::kOggVorbis ||
                       options.format == host::SoundFormat::kOpus;
    const std::string title = host::sound_format_title(options.format);
    if (options.floating && options.format != host::SoundFormat::kWav) {
        return base::Error{"--float applies only to WAV files, not to " + title};
    }
    // Asks whether --bits was given and not what it holds, because a default of 16 and a typed 16
    // look the same in the options.
    if (bits_given && lossy) {
        return base::Error{"--bits applies only to WAV and FLAC files, not to " + title};
    }
    // Needs options.rate_hz to be final, which is why check works out the rate before it calls
    // this function.
    const host::WavFormat samples{.rate_hz = options.rate_hz, .floating = options.floating};
    if (auto holds = host::sound_format_holds(options.format, samples); !holds) {
        return base::Error{holds.error().message + "; give another --rate"};
    }
    return {};
}

// The checks that need the whole command line.
base::Result<void> check(Gathered& g, const cli::Parsed& parsed) {
    Options& options = g.options;
    // Looks at each option that was given and not at its value, so an option is refused in the
    // wrong mode even when it repeats the default. The tests run from the particular to the
    // general, so that the message names the nearest cause.
    for (const std::string& option : parsed.given) {
        if (is_mode(option)) {
            continue;
        }
        // With --hq, live playback takes the options of the high-quality mix too.
        const bool hq_option = is_hq_option(option);
        // Lets live playback with --hq take --rate, --stereo, --gain and --interpolation, but not
        // --normalize, --bits or --float, which shape a file.
        const bool hq_live = options.hq && options.mode == Mode::kLive &&
                             (option == "--rate" || (hq_option && !is_hq_render_option(option)));
        // Comes first, so that --render --bits 24 without --hq is told about the missing --hq, the
        // mode being right.
        if (hq_option && !options.hq) {
            return base::Error{option + " applies only to --hq"};
        }
        if (is_hq_render_option(option) && options.mode != Mode::kRender) {
            return base::Error{option + " applies only to --render"};
        }
        // An option of the high-quality mix needs no test of its mode here: it has passed the --hq
        // test above, and --hq itself is refused outside --render and live playback.
        if (!hq_live && !hq_option && !allows(options.mode, option)) {
            return base::Error{option + " does not apply to " +
                               std::string(mode_name(options.mode))};
        }
    }
    const uint32_t lowest = options.hq ? hq::kLowestRateHz : kLowestRateHz;
    const uint32_t highest = options.hq ? hq::kHighestRateHz : kHighestRateHz;
    // The default depends on --hq as well and stands unless --rate was given. It has to be set
    // before output_format runs, which tests the rate against the file format.
    options.rate_hz = options.hq ? hq::kDefaultRateHz : playback::kDefaultMixingRateHz;
    if (std::ranges::find(parsed.given, "--rate") != parsed.given.end()) {
        // The text put aside by the --rate setter is read only now, when the limits are known.
        const auto rate = whole_number(g.rate_text, lowest, highest);
        if (!rate) {
            return cli::bad_value("--rate", g.rate_text,
                                  "a whole number of Hz from " + std::to_string(lowest) + " to " +
                                      std::to_string(highest) + (options.hq ? " with --hq" : ""));
        }
        options.rate_hz = uint32_t(*rate);
    }
    // Each of the two says how long to play, so together they could contradict each other.
    if (options.seconds && options.repeat) {
        return base::Error{"--seconds and --repeat cannot both be given"};
    }
    // --gain is looked up in the given options because gain_db alone cannot show whether the
    // listener chose it. --normalize works out the level itself, which leaves no place for a
    // chosen one.
    if (options.normalize && std::ranges::find(parsed.given, "--gain") != parsed.given.end()) {
        return base::Error{"--gain and --normalize cannot both be given"};
    }
    if (options.floating && std::ranges::find(parsed.given, "--bits") != parsed.given.end()) {
        return base::Error{"--bits and --float cannot both be given"};
    }
    // Only a render writes a sound file. In the other modes the format stays untouched.
    if (options.mode == Mode::kRender) {
        const bool bits_given = std::ranges::find(parsed.given, "--bits") != parsed.given.end();
        if (auto format = output_format(options, g.format, bits_given); !format) {
            return format.error();
        }
    }
    // Comes after the tests of the options, so a wrong option is reported before a missing file
    // name.
    if (options.inputs.empty()) {
        return base::Error{"no module file given"};
    }
    const bool writes_a_file = options.mode == Mode::kRender || options.mode == Mode::kConvert;
    // In effect this holds --trace to one module: the other modes that get here either run as a
    // batch or play the songs in turn.
    if (options.inputs.size() > 1 && !takes_several(options.mode) && options.mode != Mode::kLive) {
        return base::Error{"only one module file can be given"};
    }
    if (is_batch(options)) {
        // Several results cannot share one file name: -o out.wav is refused where -o out/ is
        // accepted. A character device may take them all, but "-" may not, as it counts neither as
        // a folder nor as a device.
        if (writes_a_file && !options.output.empty() && !output_is_folder(options) &&
            !output_is_device(options)) {
            return base::Error{"-o must name a folder (DIR/) when several modules are given"};
        }
    }
    // The default output name is made from the module's own, and standard input has none. One "-"
    // among several inputs is enough to ask for -o.
    if (writes_a_file && options.output.empty() &&
        std::ranges::find(options.inputs, "-") != options.inputs.end()) {
        return base::Error{"-o is needed when the module comes from standard input"};
    }
    return {};
}

}  // namespace

base::Result<Options> parse_options(std::span<const std::string_view> args) {
    Gathered g;
    // Declared after g, whose fields its setters refer to, and used up within this function, so
    // the references do not outlive their target.
    const std::vector<cli::Option> table = option_table(g);
    base::Result<cli::Parsed> parsed = cli::parse(table, args);
    if (!parsed) {
        return parsed.error();
    }
    // The mode has to be settled before check, which judges the other options by it.
    g.options.mode = g.mode.value_or(Mode::kLive);
    // Returns before check, so --help and --version need no module and do not mind options that
    // would not apply to them.
    if (g.options.mode == Mode::kHelp || g.options.mode == Mode::kVersion) {
        return g.options;
    }
    // Only the operands are moved out; the list of given options stays in parsed for check to
    // read.
    g.options.inputs = std::move(parsed->operands);
    if (auto checked = check(g, *parsed); !checked) {
        return checked.error();
    }
    return g.options;
}

// One folder is a batch even if it holds a single module, while one file is not. With the error
// code passed in, a path that does not exist counts as no folder instead of throwing, and the
// trouble shows when the file is read.
bool is_batch(const Options& options) {
    std::error_code error;
    if (!takes_several(options.mode)) {
        return false;
    }
    return options.inputs.size() > 1 ||
           std::ranges::any_of(options.inputs, [&](const std::string& input) {
               // "-" stands for standard input, so it is not looked up as a name on disk.
               return input != "-" && std::filesystem::is_directory(input, error);
           });
}

// A trailing slash is enough, so out/ counts as a folder before it exists. Without the slash, out
// counts only if it is a folder already. The empty name is ruled out first, as back() needs a
// character.
bool output_is_folder(const Options& options) {
    std::error_code error;
    return !options.output.empty() && options.output != "-" &&
           (options.output.back() == '/' || std::filesystem::is_directory(options.output, error));
}

// Tells a character device such as /dev/null from an ordinary file. "-" is excluded even where
// standard output happens to be a device, and a name that cannot be looked up counts as no device.
bool output_is_device(const Options& options) {
    std::error_code error;
    return options.output != "-" && std::filesystem::is_character_file(options.output, error);
}

// Carries over the options that shape the mix itself. Those that shape only the file, such as the
// sample bits and the normalizing, are not part of it.
hq::Settings hq_settings(const Options& options) {
    return {.rate_hz = options.rate_hz,
            .stereo_percent = options.stereo_percent,
            .kernel = options.interpolation,
            .gain_db = options.gain_db};
}

uint16_t mixing_rate_hz(const Options& options) {
    // The player takes a 16-bit rate. The ordinary limit of 48000 fits, so a plain cast is enough
    // there, but with --hq the output rate may reach 96000, more than 65535, so the sequencer gets
    // a rate of its own.
    return options.hq ? hq::sequencer_rate_hz(options.rate_hz) : uint16_t(options.rate_hz);
}

}  // namespace dsmplay
