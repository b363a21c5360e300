// Exact conversion between a device's clock ticks and virtual time: tick n of a clock of f Hz
// falls at floor(n * 10^12 / f) picoseconds. The ratio is reduced once at compile time so that
// ordinary times stay in fast 64-bit arithmetic; 128-bit products take over where they would
// overflow, so the result is exact for any time.
#pragma once
#include <cstdint>
#include <limits>
#include <numeric>

#include "pc/time.h"

namespace pc {

template <int64_t Hz>
struct DeviceClock {
    static constexpr int64_t kGcd = std::gcd(Hz, kSecond);
    static constexpr int64_t kTicksPer = Hz / kGcd;  // ticks in kPer picoseconds
    static constexpr int64_t kPer = kSecond / kGcd;
    static constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

    static constexpr Time tick_time(int64_t tick) {
        if (tick < kMax / kPer) {
            return tick * kPer / kTicksPer;
        }
        return Time(__int128(tick) * kPer / kTicksPer);
    }

    // The number of the last tick at or before `t` (t >= 0).
    static constexpr int64_t ticks_at(Time t) {
        if (t < kMax / kTicksPer - 1) {
            return ((t + 1) * kTicksPer - 1) / kPer;
        }
        return int64_t((__int128(t + 1) * kTicksPer - 1) / kPer);
    }
};

}  // namespace pc
