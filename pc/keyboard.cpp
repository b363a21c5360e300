/*
 * Moves keys from the schedule to a waiting queue and on to the port, one at a time.
 */
#include "pc/keyboard.h"

#include "pc/pic.h"

namespace pc {

void Keyboard::schedule(Time at, Key key) {
    scheduled_.emplace(at, key);
}

// Must be called once per due arrival, with the schedule not empty.
void Keyboard::arrival_passed(Pic& pic) {
    waiting_.push_back(scheduled_.begin()->second);
    scheduled_.erase(scheduled_.begin());
    if (!presented_) {
        present_next(pic);
    }
}

void Keyboard::present_next(Pic& pic) {
    presented_key_ = waiting_.front();
    waiting_.pop_front();
    presented_ = true;
    pic.raise(kIrq);
}

uint8_t Keyboard::read_data(Pic& pic) {
    // Copied before present_next replaces it; with nothing presented, the previous key is read
    // again.
    last_read_ = presented_key_;
    if (presented_) {
        presented_ = false;
        pic.lower(kIrq);
        if (!waiting_.empty()) {
            present_next(pic);
        }
    }
    return last_read_.scancode;
}

}  // namespace pc
