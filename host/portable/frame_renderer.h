// Turns what the VGA shows at a retrace into a picture: mode 13h as 320 x 200 pixels through
// the DAC, text mode as 640 x 400 pixels drawn with our 8 x 16 font.
#pragma once
#include <cstdint>

#include "host/portable/rgb_image.h"
#include "pc/machine.h"

namespace host {

inline constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;
inline constexpr int kTextWidth = 640, kTextHeight = 400;

// A 6-bit DAC component as an 8-bit one, the top bits repeated into the bottom ones, so that
// 0 stays 0 and 63 becomes 255.
constexpr uint8_t dac_to_8bit(uint8_t six_bit) {
    return uint8_t((six_bit & 0x3F) << 2 | (six_bit & 0x3F) >> 4);
}

RgbImage render_frame(const pc::Frame& frame);

// Whether text mode's blinking cursor shows in this frame.
bool text_cursor_lit(const pc::Frame& frame);

}  // namespace host
