// Sine and saturation built from + - * / only, so that every compiler and C library gives the
// same sample bytes and the committed module rebuilds byte for byte.
#pragma once
#include <cmath>

inline constexpr double kPi = 3.14159265358979323846;

// sin(x) for any x: reduced to [-pi/2, pi/2], then a Taylor series whose error there is below
// 1e-9, far under one 8-bit step.
inline double synth_sin(double x) {
    const double two_pi = 2 * kPi;
    x -= two_pi * std::floor(x / two_pi + 0.5);  // now in [-pi, pi]
    if (x > kPi / 2) {
        x = kPi - x;
    }
    if (x < -kPi / 2) {
        x = -kPi - x;
    }
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 6; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// A smooth limiter that passes small values almost unchanged and bends large ones towards +-1.
inline double synth_soft_clip(double x) {
    if (x > 3) {
        return 1;
    }
    if (x < -3) {
        return -1;
    }
    return x * (27 + x * x) / (27 + 9 * x * x);
}
