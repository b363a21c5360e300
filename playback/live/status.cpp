// Formatting the status line; each channel's level is one character of a ten-step ramp, so
// that sixteen channels still fit a narrow terminal.
#include "playback/live/status.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace playback {
namespace {

constexpr std::string_view kLevelRamp = " .:-=+*#%@";
constexpr int kFullLevel = 64;

char level_mark(uint8_t level) {
    const int steps = int(kLevelRamp.size()) - 1;
    const int step = (std::min<int>(level, kFullLevel) * steps + kFullLevel - 1) / kFullLevel;
    return kLevelRamp[size_t(step)];
}

}  // namespace

std::string live_status_line(const LiveStatus& s, size_t width) {
    const int tenths = int(s.seconds * 10);
    char text[128];
    std::snprintf(text, sizeof text,
                  "order %u/%u pattern %u row %u speed %u tempo %u vol %u %d:%02d.%d [", s.order,
                  s.song_length, s.pattern, s.row, s.speed, s.tempo, s.volume, tenths / 600,
                  tenths / 10 % 60, tenths % 10);
    std::string line = text;
    for (uint8_t level : s.levels) {
        line += level_mark(level);
    }
    line += ']';
    if (line.size() > width) {
        line.resize(width);
    }
    return line;
}

}  // namespace playback
