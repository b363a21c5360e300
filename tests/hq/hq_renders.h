// Renders for the high-quality mixer's tests: the authentic 8-bit output and the hq output of a
// module, and the measures the tests apply to them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "hq/hq_mixer.h"
#include "playback/offline_song.h"
#include "player/offline_render.h"
#include "player/sequencer.h"
#include "tests/player/module_builder.h"

namespace hq_test {

inline std::vector<uint8_t> builtin_module() {
    std::ifstream in(std::string(std::getenv("SOURCE_DIR")) + "/intro/assets/intro_module.dsm",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<uint8_t> render_authentic(const std::vector<uint8_t>& module, uint16_t rate_hz,
                                             size_t samples) {
    std::vector<uint8_t> out(samples);
    EXPECT_TRUE(playback::run_offline_song(module, rate_hz, [&] { mix_render(out); }));
    return out;
}

inline std::vector<int16_t> render_hq(const std::vector<uint8_t>& module,
                                      const hq::Settings& settings, size_t frames) {
    std::vector<int16_t> out(2 * frames);
    EXPECT_TRUE(playback::run_offline_song(module, hq::sequencer_rate_hz(settings.rate_hz), [&] {
        hq::Mixer hq(settings);
        hq.render(out);
    }));
    return out;
}

inline constexpr uint8_t kNote = 37;  // period 214 at 8363 Hz

// A sine of 127 making `cycles` cycles in `length_bytes` bytes, looped whole, held on `note` in
// one channel at full volume and amplification 128: a full-scale sample plays at half of full
// scale.
inline std::vector<uint8_t> looped_sine_module(size_t length_bytes, size_t cycles, uint8_t note) {
    test_module::ModuleBuilder b;
    b.channels = 1;
    b.amplification = 128;
    std::vector<int8_t> data(length_bytes);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = int8_t(std::lround(
            127 * std::sin(2 * std::numbers::pi * double(i * cycles) / double(length_bytes))));
    }
    const uint8_t s =
        b.add_sample({.data = data, .loop_start = 0, .loop_end = uint16_t(data.size())});
    b.event(0, 0, 0, {.note = note, .instrument = s});
    return b.build();
}

// `cycles` cycles of `cycle_bytes` bytes each.
inline std::vector<uint8_t> sine_module(size_t cycle_bytes, uint8_t note = kNote,
                                        size_t cycles = 1) {
    return looped_sine_module(cycle_bytes * cycles, cycles, note);
}

// The first channel's step in source samples per sample of the sequencer at `rate_hz`.
inline double channel_step(const std::vector<uint8_t>& module, uint16_t rate_hz) {
    double step = 0;
    std::vector<uint8_t> some(16);
    EXPECT_TRUE(playback::run_offline_song(module, rate_hz, [&] {
        mix_render(some);
        const Channel& c = seq.channels[0];
        step = (c.step * 65536.0 + c.step_frac) / 65536.0;
    }));
    return step;
}

// The tone's cycles per sequencer sample: the channel's step over the cycle's length.
inline double cycles_per_sample(const std::vector<uint8_t>& module, uint16_t rate_hz,
                                size_t cycle) {
    return channel_step(module, rate_hz) / double(cycle);
}

// One side of interleaved frames, full scale at 1.
inline std::vector<double> side(const std::vector<int16_t>& frames, int which) {
    std::vector<double> out;
    for (size_t i = size_t(which); i < frames.size(); i += 2) {
        out.push_back(frames[i] / 32768.0);
    }
    return out;
}

inline std::vector<double> unsigned_bytes(const std::vector<uint8_t>& bytes) {
    std::vector<double> out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes) {
        out.push_back((b - 128) / 128.0);
    }
    return out;
}

// Distortion plus noise of a tone of `cycles_per_sample` in `x`: the power left after removing
// the best-fitting sine of that frequency and the mean, relative to the power without the mean.
inline double thd_n_db(std::span<const double> x, double cycles_per_sample) {
    // Least squares for mean + a sin + b cos.
    double m[3][4] = {};
    for (size_t n = 0; n < x.size(); ++n) {
        const double phase = 2 * std::numbers::pi * cycles_per_sample * double(n);
        const double basis[3] = {1, std::sin(phase), std::cos(phase)};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] += basis[i] * basis[j];
            }
            m[i][3] += basis[i] * x[n];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int k = i + 1; k < 3; ++k) {
            const double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j) {
                m[k][j] -= f * m[i][j];
            }
        }
    }
    double c[3];
    for (int i = 2; i >= 0; --i) {
        c[i] = m[i][3];
        for (int j = i + 1; j < 3; ++j) {
            c[i] -= m[i][j] * c[j];
        }
        c[i] /= m[i][i];
    }
    double residual = 0;
    double total = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double phase = 2 * std::numbers::pi * cycles_per_sample * double(n);
        const double fit = c[0] + c[1] * std::sin(phase) + c[2] * std::cos(phase);
        residual += (x[n] - fit) * (x[n] - fit);
        total += (x[n] - c[0]) * (x[n] - c[0]);
    }
    return 10 * std::log10(residual / total);
}

}  // namespace hq_test
