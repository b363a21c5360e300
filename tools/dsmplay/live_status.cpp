// Formatting the status line; each channel's level is a bar of four steps.
#include "tools/dsmplay/live_status.h"

#include <cstdio>

namespace {

constexpr int kBarSteps = 4;
constexpr int kFullLevel = 64;

std::string level_bar(uint8_t level) {
    // Rounds up, so that any level above zero shows at least one step: 1 gives (4 + 63) / 64 = 1,
    // 17 gives 2 and 64 gives 4. A level above 64 still draws four, since the loop stops there.
    const int filled = (level * kBarSteps + kFullLevel - 1) / kFullLevel;
    std::string bar;
    for (int step = 0; step < kBarSteps; ++step) bar += step < filled ? '#' : '.';
    return bar;
}

}  // namespace

std::string live_status_line(const LiveStatus& s) {
    // Whole tenths, cut and not rounded: 83.46 seconds become 834, shown as 1:23.4.
    const int tenths = int(s.seconds * 10);
    char text[128];
    std::snprintf(text, sizeof text,
                  "order %u/%u pattern %u row %u speed %u tempo %u vol %u %d:%02d.%d |", s.order,
                  s.song_length, s.pattern, s.row, s.speed, s.tempo, s.volume, tenths / 600,
                  tenths / 10 % 60, tenths % 10);
    std::string line = text;
    for (uint8_t level : s.levels) line += level_bar(level) + '|';
    return line;
}
