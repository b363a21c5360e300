// What each kind of bus activity costs in virtual time. The machine's clock advances only by
// these costs; computation between bus accesses is free. The defaults are calibrated so that
// the intro's unpaced frame loop runs about 70 passes per virtual second (docs/TIMING.md).
#pragma once
#include "pc/time.h"

namespace pc {

struct BusCosts {
    Time port = 1 * kMicrosecond;           // one IN or OUT, as on the ISA bus
    Time video_byte = 5'250 * kNanosecond;  // one byte read or written in video memory
    Time bios_call = 10 * kMicrosecond;     // entry and exit of an int 10h service
    Time dos_call = 10 * kMicrosecond;      // entry and exit of an int 21h service
    Time spin = 200 * kNanosecond;          // one pass of a poll loop over a memory variable

    // Every cost divided by the speed factor: 2 runs the program twice as fast.
    BusCosts scaled(double speed) const {
        auto s = [speed](Time t) { return Time(double(t) / speed); };
        return {s(port), s(video_byte), s(bios_call), s(dos_call), s(spin)};
    }
};

}  // namespace pc
