// The high-quality mixer: the player's channels resampled through an interpolation kernel,
// de-clicked, placed in stereo and limited into 16-bit or float frames. It follows the player's own
// sequencer and mixer, which run at the sequencer rate as in an authentic render, and reads the
// channel records after every tick (sample, position, step, volume, loop); it never writes them.
//
//     run_offline_song(module, sequencer_rate_hz(48000), [&] {
//         Mixer hq({.rate_hz = 48000});
//         hq.render(frames);   // interleaved left, right; as many calls as wanted
//     });
//
// Construct it with the song at its start (the player's tables built, the ring reset), inside
// the run of the machine that holds the module.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hq/kernel.h"
#include "hq/limiter.h"
#include "hq/sample_cache.h"
#include "hq/voice.h"
#include "player/channel.h"

namespace hq {

inline constexpr uint32_t kLowestRateHz = 8000;
inline constexpr uint32_t kHighestRateHz = 96000;
inline constexpr uint32_t kDefaultRateHz = 48000;
// Each channel is heard at full level on its own side and 6 dB down on the other.
inline constexpr int kDefaultStereoPercent = 50;
inline constexpr Kernel kDefaultKernel = Kernel::kSinc16;
// The level below the player's own, in dB, at which the intro's song, a typical four-channel
// song, plays at about -16 LUFS.
inline constexpr double kBaseLevelDb = -1.4;

// A song's own place for a channel in stereo, which a DSM module cannot hold (a MOD's 8xx and
// E8x): from the row tick that reads `row` of `pattern` on, the channel stands at `position`,
// 0 left to 1 right, spread about the middle by the stereo separation as the default sides are.
struct ChannelPlace {
    uint8_t pattern = 0;
    uint8_t row = 0;
    uint8_t channel = 0;
    float position = 0.5f;
};

struct Settings {
    uint32_t rate_hz = kDefaultRateHz;           // kLowestRateHz to kHighestRateHz
    int stereo_percent = kDefaultStereoPercent;  // 0 mono to 100 fully apart
    Kernel kernel = kDefaultKernel;
    // Added to the level at which a typical song plays at about -16 LUFS, whatever its channels.
    double gain_db = 0;
    // The level of full scale the limiter approaches and never reaches.
    float peak_ceiling = kLimiterCeiling;
    std::vector<ChannelPlace> places{};  // none: every channel keeps its default side
};

// The rate to set the song up at for output at `rate_hz`: the rate itself up to 26,214 Hz, the
// highest at which a tick of any tempo fits the player's 16-bit count; above it, the rate
// divided by frames_per_sample, each sequencer sample then being that many output frames (so
// a rate that does not divide plays up to 1/rate slower than asked: 16 ppm at 64,000 Hz).
uint16_t sequencer_rate_hz(uint32_t rate_hz);
// Output frames per sample of the sequencer rate: 1 up to 26,214 Hz, 2 up to 52,428, and so on.
int frames_per_sample(uint32_t rate_hz);

class Mixer {
  public:
    explicit Mixer(const Settings& settings);

    // Fills `frames` (interleaved left, right: an even number of values) with the next output:
    // 16-bit, or the same frames as floats (full scale at 1) before they are rounded. A mixer
    // hands out one of the two throughout.
    void render(std::span<int16_t> frames);
    void render(std::span<float> frames);

    // Called after every sequencer tick with the output frame at which the tick's sound begins.
    void on_tick(std::function<void(uint64_t frame)> observer) { on_tick_ = std::move(observer); }

  private:
    struct Track {
        Voice voice;   // what the channel plays
        Voice fading;  // what it played before a note start, fading out
        SampleKey sample;
        uint32_t position = 0;  // the channel's 16.16 position before the last tick
    };

    void follow_tick();
    // The values (two per frame) of the next block: up to the next tick, at most a refill's
    // worth of the player's samples. Runs the tick first when one is due.
    size_t next_block_values();
    // Frames of a block made and not yet handed out.
    template <class Sample>
    struct Pending {
        std::vector<Sample> values;
        size_t used = 0;
    };

    template <class Sample>
    void produce_block(std::span<Sample> out);
    template <class Sample>
    void hand_out(std::span<Sample> frames, Pending<Sample>& pending);
    Gains channel_gains(int channel) const;
    // After a row tick: the places the song gives for the row just read.
    void place_channels();

    Settings settings_;
    int frames_per_sample_;  // output frames per sequencer sample
    int ramp_frames_;        // about a millisecond
    float level_;            // of a full-scale sample, per unit of volume row x amplification
    SampleCache samples_;
    std::array<Track, kChannelSlots> tracks_{};
    std::array<std::optional<float>, kChannelSlots>
        placed_{};  // the song's place, once it gives one
    std::vector<float> left_;
    std::vector<float> right_;
    Pending<int16_t> pcm_block_;
    Pending<float> float_block_;
    uint64_t frames_made_ = 0;
    std::function<void(uint64_t)> on_tick_;
};

}  // namespace hq
