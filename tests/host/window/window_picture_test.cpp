// The window's picture: nearest-neighbour scaling, and redrawing only what a frame changed.
#include "host/sdl/window_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// A mode 13h frame of its own pixels and DAC.
struct TestFrame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{320} * 200, 0);
    std::vector<uint8_t> dac = std::vector<uint8_t>(size_t{256} * 3, 0);
    // 80 x 25 cells of two bytes each, character then attribute.
    std::vector<uint8_t> text = std::vector<uint8_t>(size_t{80} * 25 * 2, 0);
    uint8_t mode = 0x13;

    TestFrame() {
        for (size_t i = 0; i < dac.size(); ++i) {
            // DAC components have six bits, so the ramp stays within 0 to 63.
            dac[i] = uint8_t(i % 64);
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The index rises by 7 from one row to the next and about every 46 pixels along a row.
            // It reaches 1399 before the cast wraps it, so all 256 indices occur.
            pixels[i] = uint8_t(i * 7 / 320);
        }
    }
    // Built afresh from the current fields: a test changes a field, then calls view() again for
    // the next take().
    pc::Frame view() const {
        pc::Frame frame;
        frame.mode = mode;
        frame.pixels = pixels;
        frame.dac = dac;
        frame.text = text;
        return frame;
    }
};

std::vector<uint32_t> scaled(const Picture& picture, int width, int height) {
    std::vector<uint32_t> out(size_t(width) * size_t(height));
    // The last argument is the distance between rows in pixels; here the rows are packed without
    // gaps.
    picture.scale(width, height, out.data(), size_t(width));
    return out;
}

TEST(WindowPicture, EachWindowPixelTakesThePicturePixelUnderItsCentre) {
    TestFrame frame;
    Picture picture;
    ASSERT_TRUE(picture.take(frame.view()));
    // An exact doubling, a scale that is whole only across (3 by 3.6), and one that is fractional
    // across.
    for (auto [width, height] : {std::pair{640, 400}, {960, 720}, {533, 400}}) {
        const std::vector<uint32_t> out = scaled(picture, width, height);
        for (int y = 0; y < height; y += 3) {
            for (int x = 0; x < width; x += 5) {
                // The centre x + 0.5 times 320 / width, with both sides doubled to stay in
                // integers. For width 960 and x = 4 this is 9 * 320 / 1920 = 1, while x = 532 of
                // 533 gives 319, the last column.
                const int sx = (2 * x + 1) * 320 / (2 * width);
                const int sy = (2 * y + 1) * 200 / (2 * height);
                ASSERT_EQ(out[size_t(y * width + x)], picture.pixels()[size_t(sy * 320 + sx)])
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
    // Twice the size: every picture pixel becomes a block of 2 x 2.
    const std::vector<uint32_t> doubled = scaled(picture, 640, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(doubled[size_t(y * 640 + x)], picture.pixels()[size_t(y / 2 * 320 + x / 2)]);
        }
    }
}

TEST(WindowPicture, PixelsComeThroughTheDac) {
    TestFrame frame;
    frame.pixels[0] = 5;
    // Entry 5 starts at byte 5 * 3 = 15, in the order red, green, blue.
    frame.dac[15] = 63, frame.dac[16] = 0, frame.dac[17] = 32;
    Picture picture;
    picture.take(frame.view());
    // Packed as 0xRRGGBB. Six bits are stretched to the full eight: 63 becomes 255 and 32 becomes
    // 130 (0x82), where a plain shift would give 252 and 128.
    EXPECT_EQ(picture.pixels()[0], uint32_t{0xFF0082});
}

TEST(WindowPicture, AFrameThatLooksTheSameIsNotTakenAgain) {
    TestFrame frame;
    Picture picture;
    EXPECT_TRUE(picture.take(frame.view()));
    EXPECT_FALSE(picture.take(frame.view()));
    frame.dac[size_t{3} * 200] = 1;  // an entry no pixel uses: the look is the same
    EXPECT_TRUE(picture.take(frame.view()));
    EXPECT_FALSE(picture.take(frame.view()));
}

// Drawing only the changes over the last picture gives the window of a whole drawing.
TEST(WindowPicture, DrawingTheChangesEqualsDrawingEverything) {
    struct Change {
        const char* what;
        void (*apply)(TestFrame&);
    };
    const Change changes[] = {
        {"a few pixels", [](TestFrame& f) { f.pixels[0] = f.pixels[size_t{3} * 320 + 100] = 250; }},
        {"the last column", [](TestFrame& f) { f.pixels[size_t{199} * 320 + 319] = 251; }},
        {"a DAC entry in use", [](TestFrame& f) { f.dac[size_t{3} * 6 + 1] = 63; }},
        {"the whole screen", [](TestFrame& f) { std::fill(f.pixels.begin(), f.pixels.end(), 9); }},
        {"text mode", [](TestFrame& f) { f.mode = 0x03, f.text[0] = 'A', f.text[1] = 0x1F; }},
    };
    for (auto [width, height] : {std::pair{960, 720}, {533, 400}}) {
        for (const Change& change : changes) {
            // A new frame and picture for each case, so that no change builds on an earlier one.
            TestFrame frame;
            Picture picture;
            picture.take(frame.view());
            // The partial drawing below relies on this buffer still holding the previous picture
            // at the same size.
            std::vector<uint32_t> window = scaled(picture, width, height);
            change.apply(frame);
            ASSERT_TRUE(picture.take(frame.view())) << change.what;
            picture.scale(width, height, window.data(), size_t(width), true);
            // The reference is a full drawing into an empty buffer. A changed area rounded too
            // small would leave old pixels at its edges, which the fractional scales bring out.
            EXPECT_EQ(window, scaled(picture, width, height)) << change.what << " " << width;
        }
    }
}

}  // namespace
}  // namespace host
