// dsmplay's command line: the mode, its options and the module files.
//
//     base::Result<dsmplay::Options> options = dsmplay::parse_options(args);
//     if (!options) { std::cerr << cli::usage_error("dsmplay", options.error()) << '\n'; ... }
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/output/sound_file.h"
#include "hq/hq_mixer.h"
#include "playback/live/options.h"

namespace dsmplay {

enum class Mode { kLive, kRender, kInfo, kPatterns, kTrace, kConvert, kHelp, kVersion };

struct Options {
    Mode mode = Mode::kLive;
    std::vector<std::string> inputs;  // the files and folders named, in order; "-" is standard
                                      // input. Live play takes several (a playlist), and
                                      // so do the batch modes; --trace takes one file.
    std::string output;  // --render, --convert: empty means the input's name with .wav, .dsm;
                         // "-" standard output; a folder (DIR/) the input's name in it
    uint32_t rate_hz = playback::kDefaultMixingRateHz;  // the output's rate
    bool hq = false;  // the high-quality mix instead of the authentic one
    int stereo_percent = hq::kDefaultStereoPercent;  // with --hq
    hq::Kernel interpolation = hq::kDefaultKernel;   // with --hq
    double gain_db = 0;                              // with --hq
    bool normalize =
        false;           // with --render --hq: to kNormalizedLufs, true peaks kNormalizedPeakDbtp
    uint16_t bits = 16;  // --render --hq: 16 or 24 bits a sample
    bool floating = false;  // --render --hq: 32-bit float samples (WAV only)
    // --render: the output's format, from -o's extension or --format; WAV when neither says.
    host::SoundFormat format = host::SoundFormat::kWav;
    std::optional<double> seconds;
    std::optional<int> repeat;
    bool json = false;
    bool shuffle = false;  // live play: the playlist in a random order
    bool quiet = false;    // no progress bar, no status line
    bool verbose = false;  // the sound system's own messages too
    unsigned jobs = 0;     // files at a time in a batch; 0: one per processor
};

inline constexpr uint16_t kLowestRateHz = 4000;
inline constexpr uint16_t kHighestRateHz = 48000;
inline constexpr int kLongestRenderSeconds = 86400;
inline constexpr double kLowestGainDb = -60;
inline constexpr double kHighestGainDb = 30;
inline constexpr double kNormalizedLufs = -16;
inline constexpr double kNormalizedPeakDbtp = -1;

// The options, or what is wrong with the command line (without the program's name).
base::Result<Options> parse_options(std::span<const std::string_view> args);

// Whether the inputs make a batch: several files, or a folder, which the modes other than live
// play and --trace take (batch.h).
bool is_batch(const Options& options);

// Whether -o names a folder: it ends with '/', or is one.
bool output_is_folder(const Options& options);
// Whether -o names a character device (/dev/null), which every file of a batch may write to.
bool output_is_device(const Options& options);
// The settings of the high-quality mix that the options give (without the song's own places).
hq::Settings hq_settings(const Options& options);

// The rate the player's sequencer and mixer run at: the output's rate, or for --hq the rate
// the high-quality mix follows the player at.
uint16_t mixing_rate_hz(const Options& options);

extern const char* const kUsage;

}  // namespace dsmplay
