// Channel 0 of the 8254 programmable interval timer, which drives IRQ 0. Input clock
// 1,193,182 Hz; a count of 0 means 65,536. Writing the control word stops the channel until
// its count is complete; the first interrupt then comes one full count later, and one every
// count after that. Channels 1 and 2 are not wired to anything a program can observe.
#pragma once
#include <cstdint>

#include "pc/time.h"

namespace pc {

class Pit {
  public:
    static constexpr int64_t kInputHz = 1'193'182;

    Pit();  // running at count 65,536 from time 0, as at power-on

    void write_control(Time now, uint8_t value);
    void write_count(Time now, uint8_t value);
    uint8_t read_count(Time now);

    Time next_interrupt() const { return next_interrupt_; }
    void interrupt_passed();  // schedules the one after `next_interrupt()`
    uint32_t reload() const { return reload_; }

  private:
    uint16_t current_count(Time now) const;
    uint8_t take_byte(uint16_t value);
    void start(Time now, uint16_t count);

    uint8_t access_ = 3;  // 1: low byte, 2: high byte, 3: low byte then high byte
    bool write_high_next_ = false;
    bool read_high_next_ = false;
    uint8_t low_written_ = 0;
    uint32_t reload_ = 65536;
    int64_t origin_tick_ = 0;  // the input tick at which the count was loaded
    int64_t periods_ = 1;      // which period ends at `next_interrupt_`
    Time next_interrupt_ = 0;
    bool latched_ = false;
    uint16_t latch_ = 0;
};

}  // namespace pc
