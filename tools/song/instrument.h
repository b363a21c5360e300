// An instrument as synthesis parameters, and the sample data made from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class Wave { kSine, kTriangle, kSaw, kSquare, kPulse };

// Attack, decay to a sustain level, then hold: the shape of one part's loudness.
struct Envelope {
    double attack_ms = 0;
    double decay_ms = 0;
    double sustain = 1;  // 0 to 1
};

// A value that moves from `from` to `to` over `ms` and then stays at `to`.
struct Sweep {
    double from = 0;
    double to = 0;
    double ms = 0;
};

struct Instrument {
    bool defined = false;
    int source_line = 0;  // where the definition opened, for messages about it
    std::string name;
    uint16_t rate_hz = 8363;  // base rate: note C-2 plays the data at this rate
    uint8_t volume = 64;

    // The tone: a fixed pitch of rate / cycle_samples, or a pitch sweep in Hz.
    double tone_level = 0;
    Wave wave = Wave::kSine;
    double duty = 0.5;      // pulse width, 0 to 1
    double pwm_depth = 0;   // pulse width swing over one loop
    int cycle_samples = 0;  // 0 when the pitch sweeps
    Sweep pitch_hz{};
    Sweep brightness{64, 64, 0};  // low-pass corner, in harmonics of the tone
    Envelope tone_env{};
    int chorus_cycles = 0;  // second oscillator: cycles it gains over one loop
    double chorus_level = 0;

    // The noise: white noise through one-pole filters (0 Hz = filter off).
    double noise_level = 0;
    double noise_lowpass_hz = 0;
    double noise_highpass_hz = 0;
    Envelope noise_env{};
    uint32_t noise_seed = 1;

    double drive = 0;      // soft saturation, 0 = clean
    double length_ms = 0;  // one-shots: the whole sample
    int loop_cycles = 0;   // sustaining tones: cycles in the loop at the end of the data
};

// 8-bit signed sample data with its loop (loop_end 0 = no loop).
struct SampleData {
    std::vector<int8_t> bytes;
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;
};
