// Exact conversion between a device's clock ticks and virtual time: tick n of a clock of f Hz
// falls at floor(n * 10^12 / f) picoseconds. 128-bit products keep it exact for any time.
#pragma once
#include <cstdint>

#include "pc/time.h"

namespace pc {

constexpr Time tick_time(int64_t tick, int64_t hz) {
    return Time((__int128(tick) * kSecond) / hz);
}

// The number of the last tick at or before `t` (t >= 0).
constexpr int64_t ticks_at(Time t, int64_t hz) {
    return int64_t((__int128(t + 1) * hz - 1) / kSecond);
}

}  // namespace pc
