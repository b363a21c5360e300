// dsmplay's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

enum class Mode { kLive, kRender, kInfo, kPatterns, kTrace, kHelp, kVersion };

struct Options {
    Mode mode = Mode::kLive;
    std::string input;   // "-" is standard input
    std::string output;  // --render: empty means the input's name with .wav; "-" standard output
    uint16_t rate_hz = 22050;
    std::optional<double> seconds;
    std::optional<int> repeat;
    bool json = false;
    bool quiet = false;    // no progress bar, no status line
    bool verbose = false;  // the sound system's own messages too
};

inline constexpr uint16_t kLowestRateHz = 4000;
inline constexpr uint16_t kHighestRateHz = 48000;
inline constexpr int kLongestRenderSeconds = 86400;

// The options, or what is wrong with the command line.
std::variant<Options, std::string> parse_options(std::span<const std::string_view> args);

extern const char* const kUsage;
