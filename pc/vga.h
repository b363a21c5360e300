// The VGA as a program sees it: the beam's position from the 25.175 MHz dot clock (lines of
// 800 dots, frames of 449 lines, display in dots 0-639 of lines 0-399), input status 1 at
// 3DAh, the DAC with 6-bit components through ports 3C7h-3C9h, and the current video mode.
// The frame buffer itself is ordinary memory; the machine hands it to the front end at each
// vertical retrace.
#pragma once
#include <array>
#include <cstdint>

#include "pc/time.h"

namespace pc {

class Vga {
  public:
    static constexpr int64_t kDotHz = 25'175'000;
    static constexpr int64_t kDotsPerLine = 800;
    static constexpr int64_t kLinesPerFrame = 449;
    static constexpr int64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
    static constexpr int64_t kDisplayDots = 640;
    static constexpr int64_t kDisplayLines = 400;
    static constexpr int64_t kSyncFirstLine = 412, kSyncLastLine = 413;

    Vga();  // mode 03h, the beam at the top of frame 0

    uint8_t input_status(Time now) const;  // bit 0: not in the display area; bit 3: sync

    // The next time the beam reaches line 400 (the frame is complete), and its frame number.
    Time next_retrace() const { return next_retrace_; }
    uint64_t retrace_number() const { return retraces_; }
    void retrace_passed();

    uint8_t mode() const { return mode_; }
    void set_mode(uint8_t mode) { mode_ = mode; }

    std::array<uint8_t, 768>& dac() { return dac_; }
    const std::array<uint8_t, 768>& dac() const { return dac_; }
    void set_dac(uint8_t entry, uint8_t r, uint8_t g, uint8_t b);

    void write_dac_read_index(uint8_t entry);   // 3C7h
    void write_dac_write_index(uint8_t entry);  // 3C8h
    uint8_t read_dac_write_index() const { return write_index_; }
    void write_dac_data(uint8_t value);  // 3C9h
    uint8_t read_dac_data();

  private:
    uint8_t mode_ = 0x03;
    std::array<uint8_t, 768> dac_{};
    uint64_t retraces_ = 0;
    Time next_retrace_ = 0;
    uint8_t write_index_ = 0, read_index_ = 0;
    uint8_t write_component_ = 0, read_component_ = 0;
    uint8_t pending_[3] = {};
    mutable uint8_t status_ = 0;  // input status 1, valid from status_from_ to status_until_
    mutable Time status_from_ = 0, status_until_ = 0;
};

}  // namespace pc
