// The status line of live playback.
#include <gtest/gtest.h>

#include "playback/live/status.h"

namespace playback {
namespace {

TEST(LiveStatusLine, ShowsPositionPaceTimeAndLevels) {
    LiveStatus status;
    status.order = 3;
    status.song_length = 16;
    status.pattern = 7;
    status.row = 12;
    status.speed = 6;
    status.tempo = 125;
    status.volume = 255;
    status.seconds = 72.35;
    // The seven levels become the seven characters between the brackets: 1.0 is @, 0.0 a space,
    // 0.01 and 0.11 a dot, 0.12 a colon, 0.52 a plus. The muted channel shows m instead of its
    // 0.9.
    status.channels = {{1.0f}, {0.0f}, {0.01f}, {0.11f}, {0.12f}, {0.52f}, {0.9f, true}};
    const std::string line = live_status_line(status);
    EXPECT_EQ(line, "order 3/16 pattern 7 row 12 speed 6 tempo 125 vol 255 1:12.3 [@ ..:+m]");
    EXPECT_EQ(live_status_line(status, 20), line.substr(0, 20));
}

}  // namespace
}  // namespace playback
