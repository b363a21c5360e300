// Block capture: corners clamped to the screen and ordered, and the size of the Image.
#include <gtest/gtest.h>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::ScreenMachine;

uint8_t screen_colour(int x, int y) {
    return uint8_t((x * 3 + y * 17) % 251 + 1);
}

// The corners as passed in, in either order and possibly off the screen, followed by the rectangle
// expected after clamping and ordering.
struct BlockCase {
    int16_t x1, y1, x2, y2;
    int left, top, width, height;
};

class GetBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(GetBlock, CapturesTheClampedRectangle) {
    const BlockCase c = GetParam();
    ScreenMachine m;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Fills the screen from outside the program, so the capture does not rely on the
            // library's drawing.
            m.set_pixel(x, y, screen_colour(x, y));
        }
    }
    uint32_t size = 0;
    std::vector<uint8_t> image;
    m.run([&] {
        for (uint16_t y = 0; y < 200; ++y) {
            // This test does not call gfx_init, so it fills the row table itself.
            gfx.row_offset[y] = uint16_t(y * 320);
        }
        // The size is asked for first, because the destination area has to be made that large.
        size = gfx_block_size(c.x1, c.y1, c.x2, c.y2);
        const pc::FarPtr to{0, pc::image_area("block", size)};
        gfx_get_block(c.x1, c.y1, c.x2, c.y2, to);
        for (uint32_t i = 0; i < size; ++i) {
            image.push_back(pc::peek8(to + uint16_t(i)));
        }
    });
    // The extra 4 bytes are the width and height words, low byte first, ahead of the pixels.
    EXPECT_EQ(size, uint32_t(c.width * c.height + 4));
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(image[0] | image[1] << 8, c.width);
    EXPECT_EQ(image[2] | image[3] << 8, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(image[std::size_t(4 + y * c.width + x)], screen_colour(c.left + x, c.top + y))
                << x << ", " << y;
        }
    }
}

// In the first case x = 330 is clamped to 319 and y = -5 to 0. Both corners count, so the width is
// 319 - 300 + 1 = 20, the height 11 and the size 224 bytes.
INSTANTIATE_TEST_SUITE_P(Corners, GetBlock,
                         testing::Values(BlockCase{330, -5, 300, 10, 300, 0, 20, 11},
                                         BlockCase{5, 5, 5, 5, 5, 5, 1, 1},
                                         BlockCase{9, 20, 2, 3, 2, 3, 8, 18},
                                         BlockCase{-100, -100, 999, 999, 0, 0, 320, 200}));

}  // namespace
