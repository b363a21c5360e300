// Following the player: before each tick the mixer notes every channel's sample and position;
// after it, a channel whose sample or position the tick changed has started a note (or changed
// sample) and gets a fresh voice, while its old voice fades out; any other channel plays on.
// The player's own mixer then advances the positions over the tick's samples, exactly as in an
// authentic render, and the voices cover the same samples in output frames.
#include "hq/hq_mixer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "hq/limiter.h"
#include "player/mixer.h"
#include "player/module_format.h"
#include "player/sequencer.h"

namespace hq {

namespace {

constexpr int kRampsPerSecond = 1000;

// The highest rate at which a tick of the slowest tempo, 1 (2.5 seconds), still fits the
// player's 16-bit count of samples, so that every module plays at it: 26,214 Hz.
constexpr uint32_t highest_sequencer_rate_hz() {
    uint32_t rate = 0xFFFF;
    while (dsm_samples_per_tick(uint16_t(rate), 1) > 0xFFFF) {
        --rate;
    }
    return rate;
}
constexpr uint32_t kHighestSequencerRateHz = highest_sequencer_rate_hz();

uint32_t fixed(uint16_t whole, uint16_t fraction) {
    return uint32_t(whole) << 16 | fraction;
}

// Places in the order of the rows that give them.
bool earlier(const ChannelPlace& a, const ChannelPlace& b) {
    return a.pattern != b.pattern ? a.pattern < b.pattern : a.row < b.row;
}

// Left, right, right, left, and so on.
bool on_left(int channel) {
    return channel % 4 == 0 || channel % 4 == 3;
}

}  // namespace

int frames_per_sample(uint32_t rate_hz) {
    return int((rate_hz + kHighestSequencerRateHz - 1) / kHighestSequencerRateHz);
}

uint16_t sequencer_rate_hz(uint32_t rate_hz) {
    return uint16_t(rate_hz / uint32_t(frames_per_sample(rate_hz)));
}

Mixer::Mixer(const Settings& settings)
    : settings_(settings),
      frames_per_sample_(frames_per_sample(settings.rate_hz)),
      ramp_frames_(int((settings.rate_hz + kRampsPerSecond / 2) / kRampsPerSecond)),
      level_(float(std::pow(10.0, (kBaseLevelDb + settings.gain_db) / 20)) / 16384.0f) {
    std::stable_sort(settings_.places.begin(), settings_.places.end(), earlier);
}

void Mixer::place_channels() {
    const ChannelPlace here{.pattern = seq.pattern,
                            .row = uint8_t(seq.row & (kRowsPerPattern - 1))};
    const auto [first, last] =
        std::equal_range(settings_.places.begin(), settings_.places.end(), here, earlier);
    for (auto place = first; place != last; ++place) {
        if (place->channel < kChannelSlots) {
            placed_[place->channel] = std::clamp(place->position, 0.0f, 1.0f);
        }
    }
}

// The channel's level: a full-scale sample at volume row r (from the channel's and the global
// volume) and amplification p plays at r * p / 16384 of full scale in the player's own mix, the
// point where its clip table saturates. Songs of more than four channels have their
// amplification divided among them, so that the authentic 8-bit mix does not clip; the hq mix,
// which has room, gives it back: every channel plays as loud as in a four-channel song, and a
// song sounds as loud whatever its channel count. Then the gain, and the spread over the two
// sides by the channel's place and the stereo separation.
Gains Mixer::channel_gains(int channel) const {
    const Channel& c = seq.channels[size_t(channel)];
    const int row = mix_volume_row(c);
    const int amplification = std::max<int>(mix.amplification, 16);
    const int shares = std::max<int>(seq.channel_count, 4);
    const float level = float(row * amplification) * float(shares) / 4.0f * level_;
    if (const auto& place = placed_[size_t(channel)]) {
        // Full level up to the middle on each side, falling to nothing at the other end.
        const float at = 0.5f + (*place - 0.5f) * float(settings_.stereo_percent) / 100.0f;
        return {level * std::min(1.0f, 2.0f * (1.0f - at)), level * std::min(1.0f, 2.0f * at)};
    }
    const float far = level * (float(100 - settings_.stereo_percent) / 100.0f);
    return on_left(channel) ? Gains{level, far} : Gains{far, level};
}

void Mixer::follow_tick() {
    const int channels = std::min<int>(seq.channel_count, kChannelSlots);
    const bool row_tick = seq_next_tick_is_row_tick();
    for (int c = 0; c < channels; ++c) {
        const Channel& channel = seq.channels[size_t(c)];
        tracks_[size_t(c)].sample = SampleKey::of(channel);
        tracks_[size_t(c)].position = fixed(channel.position, channel.position_frac);
    }
    mix_tick_if_due();
    if (row_tick && !settings_.places.empty()) {
        place_channels();
    }
    if (on_tick_) {
        on_tick_(frames_made_);
    }
    for (int c = 0; c < channels; ++c) {
        const Channel& channel = seq.channels[size_t(c)];
        Track& track = tracks_[size_t(c)];
        const uint32_t position = fixed(channel.position, channel.position_frac);
        const uint64_t wide_position = uint64_t(position) << 16;
        const SampleKey sample = SampleKey::of(channel);
        if (sample != track.sample || position != track.position) {
            if (track.voice.audible()) {
                track.fading = track.voice;
                track.fading.ramp_to({}, ramp_frames_);
            }
            track.voice.stop();
            if (sample.end != 0) {
                track.voice.start(samples_.get(channel), wide_position);
            }
        } else {
            track.voice.set_position(wide_position);
        }
        track.voice.set_step((uint64_t(fixed(channel.step, channel.step_frac)) << 16) /
                             uint64_t(frames_per_sample_));
        track.voice.ramp_to(channel_gains(c), ramp_frames_);
    }
}

size_t Mixer::next_block_values() {
    if (mix.tick_left == 0) {
        follow_tick();
    }
    return 2 * size_t(std::min(mix.tick_left, kMixMaxChunk)) * size_t(frames_per_sample_);
}

template <class Sample>
void Mixer::produce_block(std::span<Sample> out) {
    const auto frames = int(out.size() / 2);
    mix_produce(uint16_t(frames / frames_per_sample_));
    left_.assign(size_t(frames), 0.0f);
    right_.assign(size_t(frames), 0.0f);
    const Out sides{left_.data(), right_.data()};
    const int channels = std::min<int>(seq.channel_count, kChannelSlots);
    for (int c = 0; c < channels; ++c) {
        Track& track = tracks_[size_t(c)];
        track.voice.mix(settings_.kernel, sides, frames, ramp_frames_);
        if (track.fading.audible()) {
            track.fading.mix(settings_.kernel, sides, frames, ramp_frames_);
        }
    }
    if constexpr (std::is_same_v<Sample, float>) {
        limit_to_float(left_, right_, out, settings_.peak_ceiling);
    } else {
        limit_to_pcm16(left_, right_, out, settings_.peak_ceiling);
    }
    frames_made_ += uint64_t(frames);
}

template <class Sample>
void Mixer::hand_out(std::span<Sample> frames, Pending<Sample>& pending) {
    while (!frames.empty()) {
        if (pending.used == pending.values.size()) {
            // A whole block goes straight to the caller; the end of a request keeps the rest.
            const size_t values = next_block_values();
            if (frames.size() >= values) {
                produce_block(frames.first(values));
                frames = frames.subspan(values);
                continue;
            }
            pending.values.resize(values);
            produce_block(std::span(pending.values));
            pending.used = 0;
        }
        const size_t n = std::min(frames.size(), pending.values.size() - pending.used);
        std::copy_n(pending.values.begin() + ptrdiff_t(pending.used), n, frames.begin());
        pending.used += n;
        frames = frames.subspan(n);
    }
}

void Mixer::render(std::span<int16_t> frames) {
    hand_out(frames, pcm_block_);
}

void Mixer::render(std::span<float> frames) {
    hand_out(frames, float_block_);
}

}  // namespace hq
