// Per-channel meters of live playback: the sound each channel makes, read the way the mixer
// reads it (the channel's sample bytes at its steps and loops, through its row of the volume
// table: the very words it adds to the mix), as a peak that falls back slowly, as meters do.
// Runs inside the machine run that plays the song, while the status is read.
//
//     ChannelMeters meters;
//     status.channels = meters.measure(song_seconds);   // about ten times a second
#pragma once
#include <array>
#include <vector>

#include "playback/live/status.h"
#include "player/channel.h"

namespace playback {

inline constexpr float kMeterRangeDb = 40;
inline constexpr float kMeterFallPerSecond = 0.8f;  // of the scale

class ChannelMeters {
  public:
    // Each channel in use, measured over the sound it makes next, after the peaks of the last
    // measure fell back for the song time since.
    std::vector<ChannelMeter> measure(double song_seconds);

  private:
    std::array<float, kChannelSlots> shown_{};
    double measured_at_ = 0;
};

// A channel's peak (the largest word it adds, as a share of the largest it could add) on the
// meter's scale.
float meter_scale(float peak);

}  // namespace playback
