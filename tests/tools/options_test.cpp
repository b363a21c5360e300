// dsmplay's command line: what each mode takes, and the messages for bad usage.
#include <gtest/gtest.h>

#include "tools/dsmplay/options.h"

namespace dsmplay {
namespace {

// The options of a command line that must parse.
Options parse(std::initializer_list<std::string_view> args) {
    // Parsing gets a named vector, so the words stay in place for the whole call. The views in it
    // point at string literals, which outlive any Options made from them.
    const std::vector<std::string_view> list(args);
    base::Result<Options> parsed = parse_options(list);
    if (!parsed) {
        // ADD_FAILURE marks the test as failed but lets it run on. An ASSERT macro cannot stand
        // here, because it returns without a value and this function must return Options. After a
        // refusal the caller's own checks still run, against default Options, so the message
        // logged here is the one to read first.
        ADD_FAILURE() << "refused: " << parsed.error().message;
        return {};
    }
    return *parsed;
}

// The message for a command line that must not parse.
std::string error_of(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    const base::Result<Options> parsed = parse_options(list);
    // The parentheses mark a text that no expected message uses. A command line that is wrongly
    // accepted therefore fails the comparison and shows "(accepted)" in the output.
    return parsed ? "(accepted)" : parsed.error().message;
}

TEST(DsmplayOptions, RenderWithEverything) {
    const Options o =
        parse({"--render", "-o", "out.wav", "--rate", "44100", "--repeat", "3", "song.dsm"});
    EXPECT_EQ(o.mode, Mode::kRender);
    EXPECT_EQ(o.output, "out.wav");
    EXPECT_EQ(o.rate_hz, 44100);
    EXPECT_EQ(o.repeat, 3);
    // Seconds and repeat exclude each other, so with --repeat 3 given the duration has to stay
    // unset rather than take some default number.
    EXPECT_EQ(o.seconds, std::nullopt);
    EXPECT_EQ(o.inputs, std::vector<std::string>{"song.dsm"});
}

TEST(DsmplayOptions, Defaults) {
    const Options o = (parse({"song.dsm"}));
    // No mode option means live playback; there is no option to ask for it by name.
    EXPECT_EQ(o.mode, Mode::kLive);
    EXPECT_EQ(o.rate_hz, 22050);
    // An empty optional keeps "not given" apart from a given count, the smallest of which is 1.
    EXPECT_EQ(o.repeat, std::nullopt);
    // 1.5 has an exact binary form, so comparing for equality holds without a tolerance.
    EXPECT_EQ((parse({"--trace", "--seconds", "1.5", "a.dsm"})).seconds, 1.5);
    // Help parses with no module file, while an empty command line is refused with "no module file
    // given".
    EXPECT_EQ((parse({"--help"})).mode, Mode::kHelp);
    EXPECT_TRUE((parse({"--info", "--json", "a.dsm"})).json);
}

TEST(DsmplayOptions, LivePlayTakesAPlaylist) {
    const Options o = parse({"--shuffle", "a.mod", "dir", "b.dsm"});
    EXPECT_EQ(o.mode, Mode::kLive);
    EXPECT_TRUE(o.shuffle);
    // Parsing keeps the names as typed and in their order, even with --shuffle. It must also
    // succeed without the files being there, since the test creates none of them.
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.mod", "dir", "b.dsm"}));
    EXPECT_FALSE(parse({"a.mod"}).shuffle);
}

TEST(DsmplayOptions, HighQualityMix) {
    const Options render = (parse({"--render", "--hq", "a.dsm"}));
    EXPECT_TRUE(render.hq);
    // --hq changes the default rate from 22,050 to 48,000 Hz, and the allowed range from
    // 4000-48000 to 8000-96000.
    EXPECT_EQ(render.rate_hz, 48000u);
    EXPECT_EQ(render.stereo_percent, 50);
    // Above 26,214 Hz, the highest rate at which a tick of tempo 1 fits the player's 16 bits,
    // the player runs at a whole fraction of the rate.
    EXPECT_EQ(mixing_rate_hz(render), 24000);
    // Zero is a real value for --stereo and must not be mistaken for "not given", which yields 50.
    // 96,000 Hz is the top of the range with --hq and is refused without it.
    const Options fast = (parse({"--hq", "--rate", "96000", "--stereo", "0", "--render", "a.dsm"}));
    EXPECT_EQ(fast.rate_hz, 96000u);
    EXPECT_EQ(fast.stereo_percent, 0);
    // The divisor is the smallest that brings the rate to 26,214 Hz or less. 96,000 / 3 is 32,000,
    // still too high, so the player runs at 96,000 / 4 = 24,000; at 48,000 Hz half is already
    // enough.
    EXPECT_EQ(mixing_rate_hz(fast), 24000);
    // Live playback takes --rate only together with --hq; without it the same option is refused,
    // as BadUsage checks. 8000 is the lowest rate that --hq allows.
    const Options live = (parse({"--hq", "--rate", "8000", "a.dsm"}));
    EXPECT_EQ(live.mode, Mode::kLive);
    EXPECT_EQ(live.rate_hz, 8000u);
}

TEST(DsmplayOptions, SeveralModulesMakeABatch) {
    const Options info = parse({"--info", "--json", "-j", "3", "a.dsm", "b.mod"});
    EXPECT_TRUE(is_batch(info));
    EXPECT_EQ(info.jobs, 3u);
    EXPECT_EQ(info.inputs, (std::vector<std::string>{"a.dsm", "b.mod"}));
    // 0 stands for "no --jobs given". It cannot clash with a typed value, because -j 0 is refused.
    EXPECT_EQ(parse({"--info", "a.dsm"}).jobs, 0u);
    EXPECT_FALSE(is_batch(parse({"--info", "a.dsm"})));
    // The slash at the end is what makes the output a folder. The same two modules with a plain
    // file name such as x.wav are refused.
    const Options into = parse({"--render", "-o", "out/", "a.dsm", "b.dsm"});
    EXPECT_TRUE(output_is_folder(into));
    EXPECT_FALSE(output_is_device(into));
    // /dev/null has no slash at the end, yet it is accepted for two modules: a device is the
    // exception to the rule that a batch needs a folder.
    EXPECT_TRUE(output_is_device(parse({"--render", "-q", "-o", "/dev/null", "a.dsm", "b.dsm"})));
    EXPECT_FALSE(output_is_folder(parse({"--render", "-o", "a.wav", "a.dsm"})));
}

TEST(DsmplayOptions, GainNormalizeAndInterpolation) {
    // The word after --gain is taken as its value even though "-3.5" starts with a dash, so a
    // negative gain needs no "=" form.
    const Options o =
        parse({"--render", "--hq", "--gain", "-3.5", "--interpolation", "cubic", "a.dsm"});
    EXPECT_EQ(o.gain_db, -3.5);
    EXPECT_EQ(o.interpolation, hq::Kernel::kCubic);
    // hq_settings must carry the parsed choices over to the mixer's settings. The rate checked
    // below was not given on the command line, so the 48,000 Hz default has to arrive there too.
    EXPECT_EQ(hq_settings(o).kernel, hq::Kernel::kCubic);
    EXPECT_EQ(hq_settings(o).gain_db, -3.5);
    EXPECT_EQ(hq_settings(o).rate_hz, 48000u);
    // The comparison is with the mixer's own constant, not a named kernel, so a new default there
    // needs no change here.
    EXPECT_EQ(parse({"--render", "--hq", "a.dsm"}).interpolation, hq::kDefaultKernel);
    EXPECT_FALSE(parse({"--render", "--hq", "a.dsm"}).normalize);
    EXPECT_TRUE(parse({"--render", "--hq", "--normalize", "a.dsm"}).normalize);
    // Live playback takes the gain and the kernel too.
    EXPECT_EQ(parse({"--hq", "--gain=6", "--interpolation=nearest", "a.dsm"}).gain_db, 6);
}

// An initializer_list does not own its words: the array behind it lives as long as the object it
// was braced into. Entries must therefore be built in place in a plain array and read by
// reference. Copied into a vector, they would point at arrays that are already gone.
struct BadUsage {
    std::initializer_list<std::string_view> args;
    std::string message;
};

TEST(DsmplayOptions, BadUsage) {
    // Number cases sit just outside their limits: 3999 and 48001 for the normal rate, 7999 with
    // --hq, 101 for --stereo. "nan" is there because it fails every comparison, so a check that
    // only rejects too small or too large would let it through. A repeated option with another
    // value names both, the later one first. "-qv" shows that short options cannot be joined,
    // while "-ob.wav" shows that a value may be attached. After "--", "--info" counts as a second
    // file.
    const BadUsage cases[] = {
        {{}, "no module file given"},
        {{"--render"}, "no module file given"},
        {{"--info", "--shuffle", "a.dsm"}, "--shuffle does not apply to --info"},
        {{"--trace", "a.dsm", "b.dsm"}, "only one module file can be given"},
        {{"--render", "-o", "x.wav", "a.dsm", "b.dsm"},
         "-o must name a folder (DIR/) when several modules are given"},
        {{"--convert", "-o", "-", "a.dsm", "b.dsm"},
         "-o must name a folder (DIR/) when several modules are given"},
        {{"--info", "-j", "0", "a.dsm", "b.dsm"},
         "--jobs: '0' is not a whole number from 1 to 1024"},
        {{"--trace", "-j", "2", "a.dsm"}, "--jobs does not apply to --trace"},
        {{"-j", "2", "a.dsm"}, "--jobs does not apply to live playback"},
        {{"--render", "--info", "a.dsm"}, "--info cannot be combined with --render"},
        {{"--frobnicate", "a.dsm"}, "unknown option '--frobnicate'"},
        {{"--render", "a.dsm", "-o"}, "-o needs a value"},
        {{"--render", "-o", "", "a.dsm"}, "-o: the file name is empty"},
        {{"--render", "--rate", "3999", "a.dsm"},
         "--rate: '3999' is not a whole number of Hz from 4000 to 48000"},
        {{"--render", "--rate=48001", "a.dsm"},
         "--rate: '48001' is not a whole number of Hz from 4000 to 48000"},
        {{"--render", "--rate", "22k", "a.dsm"},
         "--rate: '22k' is not a whole number of Hz from 4000 to 48000"},
        {{"--render", "--seconds", "0", "a.dsm"},
         "--seconds: '0' is not a number above 0 and at most 86400"},
        {{"--render", "--seconds=nan", "a.dsm"},
         "--seconds: 'nan' is not a number above 0 and at most 86400"},
        {{"--render", "--repeat", "0", "a.dsm"},
         "--repeat: '0' is not a whole number from 1 to 1000"},
        {{"--render", "--seconds", "2", "--repeat", "2", "a.dsm"},
         "--seconds and --repeat cannot both be given"},
        {{"--render", "--rate", "8000", "--rate=11025", "a.dsm"},
         "--rate: '11025' is not the value given before ('8000')"},
        {{"--render", "-o", "a.wav", "-ob.wav", "a.dsm"},
         "-o: 'b.wav' is not the value given before ('a.wav')"},
        {{"--render", "--hq=yes", "a.dsm"}, "--hq takes no value"},
        {{"-qv", "a.dsm"}, "unknown option '-qv'"},
        {{"--info", "-o", "x.wav", "a.dsm"}, "-o does not apply to --info"},
        {{"--patterns", "--seconds", "3", "a.dsm"}, "--seconds does not apply to --patterns"},
        {{"--json", "a.dsm"}, "--json does not apply to live playback"},
        {{"--trace", "--repeat", "2", "a.dsm"}, "--repeat does not apply to --trace"},
        {{"--trace", "-q", "a.dsm"}, "--quiet does not apply to --trace"},
        {{"--render", "--verbose", "a.dsm"}, "--verbose does not apply to --render"},
        {{"--render", "-"}, "-o is needed when the module comes from standard input"},
        {{"--convert", "-"}, "-o is needed when the module comes from standard input"},
        {{"--render", "a.dsm", "-"}, "-o is needed when the module comes from standard input"},
        {{"--trace", "--", "a.dsm", "--info"}, "only one module file can be given"},
        {{"--info", "--hq", "a.dsm"}, "--hq does not apply to --info"},
        {{"--render", "--stereo", "30", "a.dsm"}, "--stereo applies only to --hq"},
        {{"--render", "--gain", "3", "a.dsm"}, "--gain applies only to --hq"},
        {{"--render", "--hq", "--gain", "31", "a.dsm"},
         "--gain: '31' is not a number of decibels from -60 to 30"},
        {{"--render", "--hq", "--interpolation", "sinc", "a.dsm"},
         "--interpolation: 'sinc' is not nearest, linear, cubic, sinc8, sinc16 or sinc32"},
        {{"--render", "--interpolation", "cubic", "a.dsm"}, "--interpolation applies only to --hq"},
        {{"--hq", "--normalize", "a.dsm"}, "--normalize applies only to --render"},
        {{"--render", "--hq", "--normalize", "--gain", "2", "a.dsm"},
         "--gain and --normalize cannot both be given"},
        {{"--hq", "--stereo", "101", "a.dsm"},
         "--stereo: '101' is not a whole number from 0 to 100"},
        {{"--rate", "22050", "a.dsm"}, "--rate does not apply to live playback"},
        {{"--render", "--rate", "96000", "a.dsm"},
         "--rate: '96000' is not a whole number of Hz from 4000 to 48000"},
        {{"--render", "--hq", "--rate", "7999", "a.dsm"},
         "--rate: '7999' is not a whole number of Hz from 8000 to 96000 with --hq"},
    };
    for (const BadUsage& c : cases) {
        // The arguments are joined into one line to name the failing case, since many cases share
        // this one check.
        std::string line;
        for (const auto a : c.args) {
            line += std::string(a) + " ";
        }
        // The whole message has to match, so a change of wording in the parser must be made here
        // as well. EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(error_of(c.args), c.message) << line;
    }
}

TEST(DsmplayOptions, TheRendersFormatFollowsTheOutputsExtensionOrFormat) {
    using host::SoundFormat;
    // The rule for BadUsage holds here too: entries are braced in place and not copied.
    struct Case {
        std::initializer_list<std::string_view> args;
        SoundFormat format;
    };
    // --format decides when it is given, otherwise the extension does, in upper or lower case;
    // with neither, or with "-", the result is WAV. A folder's name is not read for an extension,
    // so "dir.wav/" goes with FLAC. The Opus cases need a rate that Opus takes: --hq brings 48,000
    // by default, and the other sets 16,000 because the plain default of 22,050 would be refused.
    const Case cases[] = {
        {{"--render", "a.dsm"}, SoundFormat::kWav},
        {{"--render", "-o", "out.FLAC", "a.dsm"}, SoundFormat::kFlac},
        {{"--render", "-o", "out.ogg", "a.dsm"}, SoundFormat::kOggVorbis},
        {{"--render", "--hq", "-o", "out.Opus", "a.dsm"}, SoundFormat::kOpus},
        {{"--render", "--format", "flac", "a.dsm"}, SoundFormat::kFlac},
        {{"--render", "--format=ogg", "-o", "-", "a.dsm"}, SoundFormat::kOggVorbis},
        {{"--render", "--format", "FLAC", "-o", "out.flac", "a.dsm"}, SoundFormat::kFlac},
        {{"--render", "-o", "-", "a.dsm"}, SoundFormat::kWav},
        {{"--render", "-o", "out", "a.dsm"}, SoundFormat::kWav},
        {{"--render", "--format", "opus", "-o", "out.raw", "--rate", "16000", "a.dsm"},
         SoundFormat::kOpus},
        {{"--render", "--format", "flac", "-o", "dir.wav/", "a.dsm", "b.dsm"}, SoundFormat::kFlac},
        {{"--render", "--hq", "--bits", "24", "-o", "out.flac", "a.dsm"}, SoundFormat::kFlac},
        {{"--render", "--hq", "--float", "-o", "out.wav", "a.dsm"}, SoundFormat::kWav},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto a : c.args) {
            line += std::string(a) + " ";
        }
        // If the line is refused, parse logs the reason and this check may add a second failure,
        // which names the arguments.
        EXPECT_EQ(parse(c.args).format, c.format) << line;
    }
    const Options deep = parse({"--render", "--hq", "--bits", "24", "a.dsm"});
    EXPECT_EQ(deep.bits, 24);
    EXPECT_FALSE(deep.floating);
    EXPECT_TRUE(parse({"--render", "--hq", "--float", "a.dsm"}).floating);
    // 16 is also the value when --bits is absent. The parser still has to tell the two apart,
    // because a typed --bits 16 is refused for Ogg Vorbis while the default is not.
    EXPECT_EQ(parse({"--render", "--hq", "a.dsm"}).bits, 16);
}

TEST(DsmplayOptions, FormatsAndSampleSizesThatCannotBeWritten) {
    // These refusals depend on several options at once: the format may come from --format or from
    // the extension, and the rate from a default. "x.opus" fails with no --rate typed, because the
    // default of 22,050 Hz is not one that Opus takes. An unknown extension such as .mp3 is
    // refused rather than written as WAV, unlike a name with no extension.
    const BadUsage cases[] = {
        {{"--render", "--format", "mp3", "a.dsm"}, "--format: 'mp3' is not wav, flac, ogg or opus"},
        {{"--render", "--format", "flac", "-o", "out.ogg", "a.dsm"},
         "-o 'out.ogg' is named for Ogg Vorbis, but --format gives FLAC"},
        {{"--info", "--format", "flac", "a.dsm"}, "--format does not apply to --info"},
        {{"--render", "--bits", "24", "a.dsm"}, "--bits applies only to --hq"},
        {{"--render", "--float", "-o", "x.wav", "a.dsm"}, "--float applies only to --hq"},
        {{"--hq", "--bits", "24", "a.dsm"}, "--bits applies only to --render"},
        {{"--render", "--hq", "--bits", "32", "a.dsm"}, "--bits: '32' is not 16 or 24"},
        {{"--render", "--hq", "--bits", "24", "--float", "a.dsm"},
         "--bits and --float cannot both be given"},
        {{"--render", "--hq", "--float", "-o", "x.flac", "a.dsm"},
         "--float applies only to WAV files, not to FLAC"},
        {{"--render", "--hq", "--float", "--format", "opus", "a.dsm"},
         "--float applies only to WAV files, not to Opus"},
        {{"--render", "--hq", "--bits", "16", "-o", "x.ogg", "a.dsm"},
         "--bits applies only to WAV and FLAC files, not to Ogg Vorbis"},
        {{"--render", "-o", "x.mp3", "a.dsm"},
         "-o 'x.mp3': .mp3 is not a sound file dsmplay writes (.wav, .flac, .ogg or .opus); give "
         "--format"},
        {{"--render", "-o", "x.opus", "a.dsm"},
         "Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at 22050; give another "
         "--rate"},
        {{"--render", "--hq", "--rate", "44100", "--format", "opus", "-o", "-", "a.dsm"},
         "Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at 44100; give another "
         "--rate"},
    };
    for (const BadUsage& c : cases) {
        std::string line;
        for (const auto a : c.args) {
            line += std::string(a) + " ";
        }
        EXPECT_EQ(error_of(c.args), c.message) << line;
    }
}

TEST(DsmplayOptions, ConventionsOfTheCommandLine) {
    // The option comes before the mode it is checked against, so whether it applies can be decided
    // only once the mode is known.
    const Options quiet = (parse({"-q", "--render", "a.dsm"}));
    EXPECT_TRUE(quiet.quiet);
    // --quiet and --verbose do not exclude each other in live playback.
    EXPECT_TRUE((parse({"--quiet", "--verbose", "a.dsm"})).verbose);
    EXPECT_EQ((parse({"--version"})).mode, Mode::kVersion);
    EXPECT_EQ((parse({"-h"})).mode, Mode::kHelp);
    // After --, a name that starts with a dash is a file.
    EXPECT_EQ((parse({"--info", "--", "--odd.dsm"})).inputs, std::vector<std::string>{"--odd.dsm"});
    // "-" means standard output as the value of -o and standard input as a module. The explicit -o
    // is required here: "--render -" alone is refused.
    const Options piped = (parse({"--render", "-o", "-", "-"}));
    EXPECT_EQ(piped.inputs, std::vector<std::string>{"-"});
    EXPECT_EQ(piped.output, "-");
}

TEST(DsmplayOptions, ValuesAttachedOrApartAndTheSameValueTwice) {
    // The three lines must give the same Options: values attached, values apart, and a mixed order
    // with the module first. The last also repeats --rate and --render; a repeat is accepted when
    // it says the same thing, while a different second value is refused in BadUsage.
    for (const auto& args : std::vector<std::vector<std::string_view>>{
             {"--render", "--rate=11025", "--seconds=2.5", "-oout.wav", "song.dsm"},
             {"--render", "--rate", "11025", "--seconds", "2.5", "-o", "out.wav", "song.dsm"},
             {"song.dsm", "--rate", "11025", "--render", "--rate=11025", "-o", "out.wav",
              "--seconds", "2.5", "--render"},
         }) {
        const base::Result<Options> parsed = parse_options(args);
        // ASSERT ends the test here because the checks below read through parsed, which holds no
        // Options after a refusal.
        ASSERT_TRUE(parsed) << args[1] << ": " << parsed.error().message;
        EXPECT_EQ(parsed->mode, Mode::kRender);
        EXPECT_EQ(parsed->rate_hz, 11025u);
        EXPECT_EQ(parsed->seconds, 2.5);
        EXPECT_EQ(parsed->output, "out.wav");
        EXPECT_EQ(parsed->inputs, std::vector<std::string>{"song.dsm"});
    }
}

TEST(DsmplayOptions, TheHelpFitsEightyColumnsAndGivesTheRanges) {
    std::string_view usage = kUsage;
    // Each turn takes one line and goes on just past its newline. The walk relies on the text
    // ending in a newline: only then does the last step bring start to usage.size() and end the
    // loop.
    for (size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = usage.find('\n', start);
        // The limit is strict, so a line may have 79 characters at most. They are counted in
        // bytes, which equals columns only for ASCII text.
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
    }
    // The ranges are spelled as in the refusal messages, so a limit changed in the parser has to
    // be changed in the help and here too.
    for (const char* range : {"4000 to 48000", "at most 86400", "1 to 1000", "--version", "--"}) {
        EXPECT_NE(usage.find(range), std::string_view::npos) << range;
    }
}

}  // namespace
}  // namespace dsmplay
