// White noise from a 32-bit xorshift generator: the same seed always gives the same noise.
#pragma once
#include <cstdint>

class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 1 : seed) {}

    // The next value, evenly spread over [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};
