// dsmplay's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

enum class Mode { kLive, kRender, kInfo, kPatterns, kTrace, kConvert, kHelp };

struct Options {
    Mode mode = Mode::kLive;
    std::string input;
    std::string output;  // --render, --convert: empty means the input's name with .wav, .dsm
    uint16_t rate_hz = 22050;
    std::optional<double> seconds;
    std::optional<int> repeat;
    bool json = false;
};

inline constexpr uint16_t kLowestRateHz = 4000;
inline constexpr uint16_t kHighestRateHz = 48000;
inline constexpr int kLongestRenderSeconds = 86400;

// The options, or what is wrong with the command line.
std::variant<Options, std::string> parse_options(std::span<const std::string_view> args);

extern const char* const kUsage;
