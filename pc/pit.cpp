/*
 * Derives channel 0's count and interrupt times from the time passed in, instead of stepping a
 * counter. A control write that sets an access mode stops the channel, and the write that
 * completes the count calls start, which fixes the origin tick. Interrupts fall whole periods
 * after that origin, so interrupt_passed must run once for each. Reads use the same origin unless
 * a latched value is held.
 */
#include "pc/pit.h"

#include "pc/clock_math.h"

namespace pc {
namespace {

using InputClock = DeviceClock<Pit::kInputHz>;

}  // namespace

Pit::Pit() {
    next_interrupt_ = InputClock::tick_time(reload_);
}

void Pit::write_control(Time now, uint8_t value) {
    if ((value >> 6) != 0) {
        return;  // channels 1 and 2, and the read-back command
    }
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch: the next reads give the count as it is now
        latch_ = current_count(now);
        latched_ = true;
        read_high_next_ = false;
        return;
    }
    access_ = access;
    write_high_next_ = access == 2;
    read_high_next_ = access == 2;
    latched_ = false;
    next_interrupt_ = kNever;
}

void Pit::write_count(Time now, uint8_t value) {
    switch (access_) {
        case 1:
            start(now, value);
            break;
        case 2:
            // The low byte counts as zero, so writing 12h loads 1200h.
            start(now, uint16_t(value << 8));
            break;
        default:
            if (!write_high_next_) {
                low_written_ = value;
                write_high_next_ = true;
            } else {
                write_high_next_ = false;
                start(now, uint16_t(low_written_ | value << 8));
            }
    }
}

void Pit::start(Time now, uint16_t count) {
    reload_ = count == 0 ? 65536u : count;
    origin_tick_ = InputClock::ticks_at(now);
    periods_ = 1;
    next_interrupt_ = InputClock::tick_time(origin_tick_ + reload_);
}

void Pit::interrupt_passed() {
    ++periods_;
    // Multiplying from the origin, not adding to the last time, keeps any rounding in one
    // interrupt time out of the next.
    next_interrupt_ = InputClock::tick_time(origin_tick_ + periods_ * int64_t(reload_));
}

uint16_t Pit::current_count(Time now) const {
    if (next_interrupt_ == kNever) {
        return uint16_t(reload_);
    }
    int64_t elapsed = InputClock::ticks_at(now) - origin_tick_;
    // With a reload of 1000 and 2300 ticks elapsed, the remainder is 300 and the count reads 700.
    return uint16_t(reload_ - uint32_t(elapsed % reload_));  // 65,536 reads as 0
}

uint8_t Pit::read_count(Time now) {
    uint16_t value = latched_ ? latch_ : current_count(now);
    if (access_ == 3) {
        return take_byte(value);
    }
    latched_ = false;
    return access_ == 1 ? uint8_t(value) : uint8_t(value >> 8);
}

uint8_t Pit::take_byte(uint16_t value) {
    if (!read_high_next_) {
        read_high_next_ = true;
        return uint8_t(value);
    }
    read_high_next_ = false;
    // The latch is held until the high byte is taken, so both bytes come from one count.
    latched_ = false;
    return uint8_t(value >> 8);
}

}  // namespace pc
