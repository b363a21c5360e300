#include "tools/song/instrument_synth.h"

#include <algorithm>
#include <cmath>

#include "tools/song/noise_source.h"
#include "tools/song/synth_math.h"

namespace {

constexpr int kMaxHarmonics = 64;

// Curves ease out with a cube: fast at first, settling gently, like a struck string's decay.
double ease_out(double u) {
    return (1 - u) * (1 - u) * (1 - u);
}

double envelope_at(const Envelope& env, double ms) {
    if (ms < env.attack_ms) {
        return ms / env.attack_ms;
    }
    const double u = env.decay_ms > 0 ? (ms - env.attack_ms) / env.decay_ms : 1;
    if (u >= 1) {
        return env.sustain;
    }
    return env.sustain + (1 - env.sustain) * ease_out(u);
}

double sweep_at(const Sweep& sweep, double ms) {
    if (sweep.ms <= 0 || ms >= sweep.ms) {
        return sweep.to;
    }
    return sweep.to + (sweep.from - sweep.to) * ease_out(ms / sweep.ms);
}

double settle_ms(const Envelope& env) {
    return env.attack_ms + env.decay_ms;
}

// One period of the wave at phase 0 to 1, built from its harmonics up to `harmonics`, each
// weighted by a fourth-order low-pass with its corner at harmonic `corner`.
double wave_at(Wave wave, double phase, int harmonics, double corner, double duty) {
    const double theta = 2 * kPi * phase;
    if (wave == Wave::kSine) {
        return synth_sin(theta);
    }
    double sum = 0;
    for (int k = 1; k <= harmonics; ++k) {
        const double ratio = k / corner;
        const double weight = 1 / (1 + ratio * ratio * ratio * ratio);
        switch (wave) {
            case Wave::kSaw:
                sum += weight * (2 / kPi) * synth_sin(k * theta) / k;
                break;
            case Wave::kSquare:
                if (k % 2 == 1) {
                    sum += weight * (4 / kPi) * synth_sin(k * theta) / k;
                }
                break;
            case Wave::kTriangle:
                if (k % 2 == 1) {
                    const double sign = (k / 2) % 2 == 0 ? 1 : -1;
                    sum += weight * sign * (8 / (kPi * kPi)) * synth_sin(k * theta) / (k * k);
                }
                break;
            case Wave::kPulse:
                sum += weight * (4 / (k * kPi)) * synth_sin(k * kPi * duty) *
                       synth_sin(k * (theta - kPi * duty) + kPi / 2);
                break;
            case Wave::kSine:
                break;
        }
    }
    return sum;
}

// Two one-pole low-pass stages; the gain per sample comes from the corner frequency.
class LowPass {
  public:
    LowPass(double corner_hz, double rate_hz) {
        const double omega = 2 * kPi * corner_hz;
        gain_ = omega / (rate_hz + omega);
    }
    double operator()(double x) {
        first_ += gain_ * (x - first_);
        second_ += gain_ * (first_ - second_);
        return second_;
    }

  private:
    double gain_ = 1;
    double first_ = 0;
    double second_ = 0;
};

int8_t quantise(double x) {
    const double rounded = std::floor(x + 0.5);
    return int8_t(std::clamp(rounded, -128.0, 127.0));
}

// The tone part, sample by sample, before its envelope.
class Tone {
  public:
    explicit Tone(const Instrument& in)
        : in_(in), loop_samples_(in.loop_cycles * in.cycle_samples) {}

    double at(int i, double ms) {
        const double rate_hz = in_.rate_hz;
        double phase = 0;
        double frequency_hz = 0;
        if (in_.cycle_samples > 0) {
            // Integer phase keeps every cycle identical, so a loop of whole cycles is exact.
            phase = double(i % in_.cycle_samples) / in_.cycle_samples;
            frequency_hz = rate_hz / in_.cycle_samples;
        } else {
            frequency_hz = sweep_at(in_.pitch_hz, ms);
            phase = sweep_phase_;
            sweep_phase_ += frequency_hz / rate_hz;
            sweep_phase_ -= std::floor(sweep_phase_);
        }
        const int harmonics = std::clamp(int(rate_hz / (2 * frequency_hz) - 0.5), 1, kMaxHarmonics);
        const double corner = sweep_at(in_.brightness, ms);
        double duty = in_.duty;
        if (in_.pwm_depth > 0) {
            duty += in_.pwm_depth * synth_sin(2 * kPi * double(i % loop_samples_) / loop_samples_);
        }
        double tone = wave_at(in_.wave, phase, harmonics, corner, duty);
        if (in_.chorus_level > 0) {
            // The second oscillator gains chorus_cycles whole cycles over one loop, so it too is
            // back in phase when the loop starts again.
            const int64_t turns = int64_t(i) * (in_.loop_cycles + in_.chorus_cycles);
            const double chorus_phase = double(turns % loop_samples_) / loop_samples_;
            tone += in_.chorus_level * wave_at(in_.wave, chorus_phase, harmonics, corner, duty);
        }
        return tone;
    }

  private:
    const Instrument& in_;
    int loop_samples_;
    double sweep_phase_ = 0;
};

// The noise part, sample by sample, before its envelope.
class Noise {
  public:
    explicit Noise(const Instrument& in)
        : in_(in),
          source_(in.noise_seed),
          lowpass_(in.noise_lowpass_hz, in.rate_hz),
          highpass_body_(in.noise_highpass_hz, in.rate_hz) {}

    double next() {
        double n = source_.next();
        if (in_.noise_lowpass_hz > 0) {
            n = lowpass_(n);
        }
        if (in_.noise_highpass_hz > 0) {
            n -= highpass_body_(n);
        }
        return n;
    }

  private:
    const Instrument& in_;
    NoiseSource source_;
    LowPass lowpass_;
    LowPass highpass_body_;
};

// Scales the loudest point to 127 and rounds to bytes.
std::vector<int8_t> normalise(const std::vector<double>& signal) {
    double peak = 0;
    for (double v : signal) {
        peak = std::max(peak, std::abs(v));
    }
    const double scale = peak > 0 ? 127 / peak : 0;
    std::vector<int8_t> bytes;
    bytes.reserve(signal.size());
    for (double v : signal) {
        bytes.push_back(quantise(v * scale));
    }
    return bytes;
}

}  // namespace

double synth_sample_count(const Instrument& in) {
    if (in.loop_cycles == 0) {
        return std::floor(in.length_ms * in.rate_hz / 1000 + 0.5);
    }
    const double settle =
        std::max({settle_ms(in.tone_env), settle_ms(in.noise_env), in.brightness.ms});
    const double settle_samples = std::ceil(settle * in.rate_hz / 1000);
    // One settled cycle more than the attack needs, so that the loop is entered from the very
    // cycle that also ends it.
    const double attack_cycles = std::ceil(settle_samples / in.cycle_samples) + 1;
    return (attack_cycles + in.loop_cycles) * in.cycle_samples;
}

SampleData synthesise(const Instrument& in) {
    const int total = int(synth_sample_count(in));
    const bool looped = in.loop_cycles > 0;
    Tone tone(in);
    Noise noise(in);

    std::vector<double> signal(size_t(total), 0.0);
    for (int i = 0; i < total; ++i) {
        const double ms = i * 1000.0 / in.rate_hz;
        double value = 0;
        if (in.tone_level > 0) {
            value += in.tone_level * envelope_at(in.tone_env, ms) * tone.at(i, ms);
        }
        if (in.noise_level > 0) {
            value += in.noise_level * envelope_at(in.noise_env, ms) * noise.next();
        }
        if (in.drive > 0) {
            value = synth_soft_clip(in.drive * value) / synth_soft_clip(in.drive);
        }
        signal[size_t(i)] = value;
    }

    if (!looped) {
        // A short linear fade so that the sample ends at silence instead of with a click.
        const int fade = std::min(total / 4, int(in.rate_hz * 0.004));
        for (int j = 0; j < fade; ++j) {
            signal[size_t(total - 1 - j)] *= double(j) / fade;
        }
    }

    SampleData out;
    out.bytes = normalise(signal);
    if (looped) {
        const int loop_samples = in.loop_cycles * in.cycle_samples;
        out.loop_start = uint16_t(total - loop_samples);
        out.loop_end = uint16_t(total);
    }
    return out;
}
