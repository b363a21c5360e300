// Small helpers for the machine's tests: a machine whose bus costs are fine enough to time
// events to the nanosecond, and the PIT and DSP arithmetic written out independently.
#pragma once
#include "pc/machine.h"
#include "pc/program.h"

namespace pc_test {

inline pc::MachineConfig fine_config() {
    pc::MachineConfig config;
    config.costs.port = 1 * pc::kNanosecond;
    config.costs.spin = 1 * pc::kNanosecond;
    config.costs.video_byte = 1 * pc::kNanosecond;
    config.costs.bios_call = 1 * pc::kNanosecond;
    config.costs.dos_call = 1 * pc::kNanosecond;
    return config;
}

// `count` periods of the 1,193,182 Hz PIT input clock, in picoseconds, rounded down.
inline pc::Time pit_counts(int64_t count) {
    return pc::Time(__int128(count) * 1'000'000'000'000 / 1'193'182);
}

inline void spin_until(pc::Machine& machine, pc::Time t) {
    while (machine.now() < t) pc::spin();
}

inline void forever() {
    for (;;) pc::spin();
}

}  // namespace pc_test
