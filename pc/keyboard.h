// The keyboard controller: host key presses queued by time; each one in turn is presented at
// port 60h with IRQ 1 raised until the port is read, then the next follows. Port 64h bit 0
// tells whether a byte waits at 60h.
#pragma once
#include <cstdint>
#include <deque>
#include <map>

#include "pc/machine.h"

namespace pc {

class Pic;

class Keyboard {
  public:
    static constexpr int kIrq = 1;

    void schedule(Time at, Key key);  // keys at the same time keep their order
    Time next_arrival() const { return scheduled_.empty() ? kNever : scheduled_.begin()->first; }
    void arrival_passed(Pic& pic);

    uint8_t read_data(Pic& pic);                                      // port 60h
    uint8_t read_status() const { return presented_ ? 0x01 : 0x00; }  // port 64h
    Key last_read() const { return last_read_; }  // the key of the last scan code read

  private:
    void present_next(Pic& pic);

    std::multimap<Time, Key> scheduled_;
    std::deque<Key> waiting_;
    Key presented_key_{};
    Key last_read_{};
    bool presented_ = false;
};

}  // namespace pc
