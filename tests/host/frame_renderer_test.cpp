/*
 * Feeds hand-made machine frames to the renderer and compares single pixels of the RGB image that
 * comes back. Graphics frames carry one byte per pixel plus a palette of 6-bit levels; text frames
 * carry character and attribute pairs, which the renderer turns into 8 by 16 glyphs. The expected
 * colours rest on the level conversion tested first, and the text tests rely on the font tested
 * last.
 */
#include "host/portable/frame_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/portable/text_font.h"

namespace host {
namespace {

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};
Rgb at(const RgbImage& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST(DacTo8Bit, StretchesSixBitsOverTheFullRange) {
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(63), 255);
    // 42 of 63 is two thirds, and 42 * 255 / 63 = 170; likewise 21 gives 85.
    EXPECT_EQ(dac_to_8bit(0x2A), 170);  // the EGA colours' two-thirds level
    EXPECT_EQ(dac_to_8bit(0x15), 85);   // and their one-third level
}

TEST(RenderFrame, GraphicsModeLooksEachPixelUpInTheDac) {
    std::vector<uint8_t> pixels(320 * 200UL, 0), dac(256 * 3UL, 0);
    pixels[0] = 7;
    pixels[199 * 320 + 319] = 200;
    pixels[100 * 320 + 5] = 7;
    // A palette entry is three bytes, red, green, blue, so entry 7 starts at byte 21.
    dac[7 * 3 + 0] = 63, dac[7 * 3 + 1] = 0, dac[7 * 3 + 2] = 0x2A;
    dac[200 * 3 + 1] = 0x15;
    pc::Frame frame;
    frame.mode = 0x13;
    frame.pixels = pixels;
    frame.dac = dac;
    RgbImage image = render_frame(frame);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(at(image, 0, 0), (Rgb{255, 0, 170}));
    EXPECT_EQ(at(image, 5, 100), (Rgb{255, 0, 170}));
    EXPECT_EQ(at(image, 319, 199), (Rgb{0, 85, 0}));
    EXPECT_EQ(at(image, 1, 0), (Rgb{0, 0, 0}));
}

struct TextScreen {
    std::vector<uint8_t> cells = std::vector<uint8_t>(80UL * 25 * 2, 0);
    pc::Frame frame() const {
        pc::Frame f;
        f.mode = 0x03;
        f.text = cells;
        // Parks the cursor in the last cell, away from the cells the tests look at.
        f.cursor_row = 24, f.cursor_column = 79;
        return f;
    }
    void put(int column, int row, uint8_t character, uint8_t attribute) {
        cells[size_t(row * 80 + column) * 2] = character;
        cells[size_t(row * 80 + column) * 2 + 1] = attribute;
    }
};

TEST(RenderFrame, TextModeDrawsGlyphsInTheAttributeColours) {
    TextScreen screen;
    // 'A' in bright yellow on blue at column 3, row 2; bit 7 (blink) must not brighten the blue.
    screen.put(3, 2, 'A', 0x9E);
    RgbImage image = render_frame(screen.frame());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    const Glyph& a = glyph('A');
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The shift binds tighter than the mask, so x = 0 tests bit 7, the leftmost pixel of
            // the row.
            bool on = (a[size_t(y)] << x & 0x80) != 0;
            lit += on;
            // In 0x9E the low four bits, 14, choose yellow for the glyph and bits 4 to 6, value 1,
            // choose blue behind it.
            EXPECT_EQ(at(image, 3 * 8 + x, 2 * 16 + y), (on ? Rgb{255, 255, 85} : Rgb{0, 0, 170}))
                << x << "," << y;
        }
    }
    // Without this a blank glyph would pass the loop, as its pixels would simply all be expected
    // blue.
    EXPECT_GT(lit, 10);
    EXPECT_EQ(at(image, 2 * 8 + 7, 2 * 16 + 8), (Rgb{0, 0, 0}));  // the empty cell to its left
}

TEST(RenderFrame, TextCursorBlinksOnTheBottomRowsOfItsCell) {
    TextScreen screen;
    screen.put(10, 4, ' ', 0x07);
    pc::Frame frame = screen.frame();
    frame.cursor_column = 10, frame.cursor_row = 4;
    frame.number = 0;
    RgbImage lit = render_frame(frame);
    EXPECT_EQ(at(lit, 10 * 8, 4 * 16 + 15), (Rgb{170, 170, 170}));
    EXPECT_EQ(at(lit, 10 * 8 + 7, 4 * 16 + 14), (Rgb{170, 170, 170}));
    // Row 13 stays black, so the cursor covers just rows 14 and 15 of the 16.
    EXPECT_EQ(at(lit, 10 * 8, 4 * 16 + 13), (Rgb{0, 0, 0}));
    // Eight frames on, the cursor is in the dark half of its blink.
    frame.number = 8;
    EXPECT_EQ(at(render_frame(frame), 10 * 8, 4 * 16 + 15), (Rgb{0, 0, 0}));
}

TEST(TextFont, PrintableGlyphsAreDrawnAndAllDiffer) {
    EXPECT_EQ(glyph(' '), Glyph{});
    EXPECT_EQ(glyph(0), Glyph{});
    for (int a = 33; a < 127; ++a) {
        EXPECT_NE(glyph(uint8_t(a)), Glyph{}) << char(a);
        for (int b = a + 1; b < 127; ++b) {
            EXPECT_NE(glyph(uint8_t(a)), glyph(uint8_t(b))) << char(a) << " and " << char(b);
        }
    }
    EXPECT_NE(glyph(0x01), Glyph{});
    EXPECT_EQ(glyph(0x01), glyph(0xB0));  // codes without a drawing share the box
}

}  // namespace
}  // namespace host
