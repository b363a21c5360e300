#include "pc/vga.h"

#include "pc/clock_math.h"

namespace pc {
namespace {

using DotClock = DeviceClock<Vga::kDotHz>;

Time retrace_time(uint64_t frame) {
    return DotClock::tick_time(int64_t(frame) * Vga::kDotsPerFrame +
                               Vga::kDisplayLines * Vga::kDotsPerLine);
}

}  // namespace

Vga::Vga() {
    next_retrace_ = retrace_time(0);
}

// Polling 3DAh is the hottest thing a program does, so the status is kept with the time until
// which it holds (the next edge of the beam), and worked out afresh only past that edge.
uint8_t Vga::input_status(Time now) const {
    if (now >= status_from_ && now < status_until_) {
        return status_;
    }
    int64_t tick = DotClock::ticks_at(now);
    int64_t frame_start = tick - tick % kDotsPerFrame;
    int64_t dot = tick - frame_start;
    int64_t line = dot / kDotsPerLine, column = dot % kDotsPerLine;
    uint8_t status = 0;
    if (line >= kDisplayLines || column >= kDisplayDots) {
        status |= 0x01;
    }
    if (line >= kSyncFirstLine && line <= kSyncLastLine) {
        status |= 0x08;
    }
    int64_t edge;  // the next dot at which a status bit may change
    if (line < kDisplayLines) {
        edge = line * kDotsPerLine + (column < kDisplayDots ? kDisplayDots : kDotsPerLine);
    } else if (line < kSyncFirstLine) {
        edge = kSyncFirstLine * kDotsPerLine;
    } else if (line <= kSyncLastLine) {
        edge = (kSyncLastLine + 1) * kDotsPerLine;
    } else {
        edge = kDotsPerFrame;
    }
    status_ = status;
    status_from_ = now;
    status_until_ = DotClock::tick_time(frame_start + edge);
    return status;
}

void Vga::retrace_passed() {
    ++retraces_;
    next_retrace_ = retrace_time(retraces_);
}

void Vga::set_dac(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
    dac_[std::size_t(entry) * 3] = r & 0x3F;
    dac_[std::size_t(entry) * 3 + 1] = g & 0x3F;
    dac_[std::size_t(entry) * 3 + 2] = b & 0x3F;
}

void Vga::write_dac_read_index(uint8_t entry) {
    read_index_ = entry;
    read_component_ = 0;
}

void Vga::write_dac_write_index(uint8_t entry) {
    write_index_ = entry;
    write_component_ = 0;
}

// Three writes to 3C9h set one entry; the index then moves on, wrapping from 255 to 0.
void Vga::write_dac_data(uint8_t value) {
    pending_[write_component_++] = value;
    if (write_component_ == 3) {
        set_dac(write_index_, pending_[0], pending_[1], pending_[2]);
        write_component_ = 0;
        ++write_index_;
    }
}

uint8_t Vga::read_dac_data() {
    uint8_t value = dac_[read_index_ * 3u + read_component_++];
    if (read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
    }
    return value;
}

}  // namespace pc
