// The meters read each channel's next 20 ms as the mixer will mix them: one volume-table entry
// per output sample at the channel's position, step and loop. At ten statuses a second that is
// a fifth of the mixer's own table reads, a small share of live play's cost.
#include "playback/live/meters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc/program.h"
#include "player/data_words.h"
#include "player/mixer.h"
#include "player/sequencer.h"

namespace playback {
namespace {

constexpr double kWindowSeconds = 0.020;
constexpr float kLargestWord = 128.0f * 63 / 4;  // floor(s x r / 4) at s = -128, r = 63

// The largest magnitude among the words the channel adds over its next `count` samples.
int channel_peak(const Channel& channel, uint32_t count) {
    const uint8_t row = mix_volume_row(channel);
    if (row == 0 || channel.sample_end == 0) {
        return 0;
    }
    const uint8_t* entries = mix_data() + kMixVolumeTable + size_t(row) * 512;
    const uint8_t* sample = pc::host_ptr({0, channel.sample_segment}, channel.sample_end);
    const uint64_t end = uint64_t(channel.sample_end) << 16;
    const uint64_t step = uint64_t(channel.step) << 16 | channel.step_frac;
    uint64_t position = uint64_t(channel.position) << 16 | channel.position_frac;
    int peak = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (position >= end) {
            if (channel.loop_end == 0 || channel.sample_end <= channel.loop_start) {
                break;
            }
            const uint64_t loop = uint64_t(channel.sample_end - channel.loop_start) << 16;
            position -= loop * ((position - end) / loop + 1);
        }
        const auto word = int16_t(load_word(entries + 2 * size_t(sample[position >> 16])));
        peak = std::max(peak, std::abs(int(word)));
        position += step;
    }
    return peak;
}

}  // namespace

float meter_scale(float peak) {
    if (peak <= 0) {
        return 0;
    }
    const float db = 20 * std::log10(peak);
    return std::clamp(1 + db / kMeterRangeDb, 0.0f, 1.0f);
}

std::vector<ChannelMeter> ChannelMeters::measure(double song_seconds) {
    const float fall = float(std::max(0.0, song_seconds - measured_at_)) * kMeterFallPerSecond;
    measured_at_ = song_seconds;
    const auto window = uint32_t(seq.mixing_rate_hz * kWindowSeconds);
    const size_t channels = std::min<size_t>(seq.channel_count, kChannelSlots);
    std::vector<ChannelMeter> meters(channels);
    for (size_t c = 0; c < channels; ++c) {
        const Channel& channel = seq.channels[c];
        const float now = meter_scale(float(channel_peak(channel, window)) / kLargestWord);
        shown_[c] = std::max(now, shown_[c] - fall);
        meters[c] = {.level = shown_[c], .muted = channel.muted};
    }
    return meters;
}

}  // namespace playback
