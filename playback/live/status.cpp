// Formatting the status line; each channel's level is one character of a ten-step ramp, so
// that sixteen channels still fit a narrow terminal.
#include "playback/live/status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace playback {
namespace {

constexpr std::string_view kLevelRamp = " .:-=+*#%@";

// A muted channel shows as 'm'.
char level_mark(const ChannelMeter& meter) {
    if (meter.muted) {
        return 'm';
    }
    const float steps = float(kLevelRamp.size() - 1);
    const int step = int(std::ceil(std::clamp(meter.level, 0.0f, 1.0f) * steps - 1e-3f));
    return kLevelRamp[size_t(std::max(step, 0))];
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
    for (const ChannelMeter& meter : s.channels) {
        line += level_mark(meter);
    }
    line += ']';
    if (line.size() > width) {
        line.resize(width);
    }
    return line;
}

}  // namespace playback
