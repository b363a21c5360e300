// Virtual time: one 64-bit count of picoseconds since the machine was switched on.
// Devices derive their own event times from it with exact integer arithmetic (tick n of a
// clock of f Hz falls at floor(n * 10^12 / f)), so no clock drifts against another.
#pragma once
#include <cstdint>

namespace pc {

using Time = int64_t;  // picoseconds

inline constexpr Time kPicosecond = 1;
inline constexpr Time kNanosecond = 1'000;
inline constexpr Time kMicrosecond = 1'000'000;
inline constexpr Time kMillisecond = 1'000'000'000;
inline constexpr Time kSecond = 1'000'000'000'000;
inline constexpr Time kNever = INT64_MAX;

inline constexpr double to_seconds(Time t) {
    return double(t) / double(kSecond);
}
inline constexpr Time from_seconds(double s) {
    return Time(s * double(kSecond));
}

}  // namespace pc
