/*
 * Draws a frame into an RGB image, taking one of two paths by video mode. The graphics path looks
 * each pixel up in a palette converted from the frame's DAC; the text path leaves the frame's DAC
 * aside and draws glyphs in a fixed table of 16 colours. Both read the frame's memory during the
 * call, so its views must still be valid then.
 */
#include "host/portable/frame_renderer.h"

#include <array>

#include "host/portable/text_font.h"

namespace host {
namespace {

constexpr int kColumns = 80, kRows = 25;
// The cursor is lit for 8 retraces and dark for 8, on its cell's two bottom rows.
constexpr uint64_t kCursorHalfPeriodFrames = 8;
constexpr int kCursorFirstRow = 14;

// The 16 colours of text mode, as 6-bit components (the DAC entries the attributes select).
constexpr std::array<std::array<uint8_t, 3>, 16> kTextColours{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x2A},
    {0x00, 0x2A, 0x00},
    {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00},
    {0x2A, 0x00, 0x2A},
    {0x2A, 0x15, 0x00},
    {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15},
    {0x15, 0x15, 0x3F},
    {0x15, 0x3F, 0x15},
    {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15},
    {0x3F, 0x15, 0x3F},
    {0x3F, 0x3F, 0x15},
    {0x3F, 0x3F, 0x3F},
}};

using Rgb = std::array<uint8_t, 3>;

// Widened once at compile time, so drawing text needs no conversion: 0x15 becomes 0x55 and 0x2A
// becomes 0xAA.
constexpr std::array<Rgb, 16> text_colours_8bit() {
    std::array<Rgb, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            colours[i][c] = dac_to_8bit(kTextColours[i][c]);
        }
    }
    return colours;
}
constexpr std::array<Rgb, 16> kTextColours8Bit = text_colours_8bit();

RgbImage render_graphics(const pc::Frame& frame) {
    std::array<uint8_t, size_t{256} * 3> palette;
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = dac_to_8bit(frame.dac[i]);
    }
    RgbImage image(kGraphicsWidth, kGraphicsHeight);
    uint8_t* out = image.rgb.data();
    // The frame must hold at least 320 x 200 = 64,000 pixels here, one palette index each;
    // anything beyond them is ignored.
    for (uint8_t index : frame.pixels.first(size_t(kGraphicsWidth) * kGraphicsHeight)) {
        const uint8_t* colour = &palette[size_t(index) * 3];
        out[0] = colour[0], out[1] = colour[1], out[2] = colour[2];
        out += 3;
    }
    return image;
}

RgbImage render_text(const pc::Frame& frame) {
    RgbImage image(kTextWidth, kTextHeight);
    bool cursor_lit = text_cursor_lit(frame);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Each cell takes two bytes, character then attribute: row 1, column 2 starts at (80 +
            // 2) * 2 = 164.
            size_t cell = size_t(row * kColumns + column) * 2;
            const Glyph& shape = glyph(frame.text[cell]);
            uint8_t attribute = frame.text[cell + 1];
            // Bit 7 selects blinking on a VGA, so only bits 4 to 6 give the background.
            const Rgb& ink = kTextColours8Bit[attribute & 0x0F];
            // The shift binds before the mask: attribute 0x1F gives paper 1 and ink 15.
            const Rgb& paper = kTextColours8Bit[attribute >> 4 & 0x07];
            bool cursor_here =
                cursor_lit && row == frame.cursor_row && column == frame.cursor_column;
            for (int y = 0; y < kGlyphHeight; ++y) {
                uint8_t bits = shape[size_t(y)];
                // Setting every bit draws the cursor as a solid bar in the cell's own ink.
                if (cursor_here && y >= kCursorFirstRow) {
                    bits = 0xFF;
                }
                uint8_t* out = image.pixel(column * kGlyphWidth, row * kGlyphHeight + y);
                for (int x = 0; x < kGlyphWidth; ++x, out += 3) {
                    // Bit 7 is the leftmost pixel, so shifting left by x brings column x's bit
                    // under the mask.
                    const Rgb& colour = (bits << x & 0x80) != 0 ? ink : paper;
                    out[0] = colour[0], out[1] = colour[1], out[2] = colour[2];
                }
            }
        }
    }
    return image;
}

}  // namespace

bool text_cursor_lit(const pc::Frame& frame) {
    // Frames 0 to 7 are lit, 8 to 15 dark, and 16 starts the next period.
    return frame.number / kCursorHalfPeriodFrames % 2 == 0;
}

RgbImage render_frame(const pc::Frame& frame) {
    return frame.mode == 0x13 ? render_graphics(frame) : render_text(frame);
}

}  // namespace host
