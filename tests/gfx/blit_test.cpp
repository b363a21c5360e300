// Clipped opaque and transparent blits, checked pixel by pixel against where each image pixel
// belongs on the screen.
#include <gtest/gtest.h>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::ScreenMachine;

constexpr uint8_t kUntouched = 0xEE;

// Every image pixel differs from its neighbours and from colour 0, so a misplaced row or column
// shows.
uint8_t image_colour(int x, int y) {
    // Values stay within 1 to 250. One column right adds 7 and one row down adds 31, modulo 250,
    // so a shift by one pixel either way changes the colour.
    return uint8_t((x * 7 + y * 31) % 250 + 1);
}

// The position is the image's top left corner on the screen; it is signed because an image may
// start left of or above it.
struct BlitCase {
    const char* name;
    uint16_t width, height;
    int16_t x, y;
};

class OpaqueBlit : public testing::TestWithParam<BlitCase> {};

TEST_P(OpaqueBlit, CopiesExactlyThePartOnTheScreen) {
    const BlitCase c = GetParam();
    ScreenMachine m;
    // The background is written straight into video memory before the program runs, so that a
    // pixel the blit leaves alone can be told from one cleared to 0.
    std::fill(m.frame_buffer().begin(), m.frame_buffer().end(), kUntouched);
    m.run([&] {
        gfx_blit(c.x, c.y, screen_test::place_image("image", c.width, c.height, image_colour));
    });
    // A fault would stop the program early, so it is ruled out before the pixels are compared.
    ASSERT_EQ(m.fault(), "");
    for (int sy = 0; sy < 200; ++sy) {
        for (int sx = 0; sx < 320; ++sx) {
            const int ix = sx - c.x;
            const int iy = sy - c.y;
            // Works backwards from the screen pixel to the image pixel. With x = 310 and width 13,
            // screen column 319 maps to image column 9, and columns 10 to 12 never appear.
            // Checking the whole screen also catches clipped pixels that wrap into a neighbouring
            // row.
            const bool covered = ix >= 0 && iy >= 0 && ix < c.width && iy < c.height;
            ASSERT_EQ(m.pixel(sx, sy), covered ? image_colour(ix, iy) : kUntouched)
                << "screen (" << sx << ", " << sy << ")";
        }
    }
}

// The cases sit on both sides of the limits: at x = -12 a 13-pixel image still shows its column 12
// in screen column 0, while at -13 nothing is left. An empty width or height must draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Clipping, OpaqueBlit,
    testing::Values(
        BlitCase{"inside", 13, 15, 100, 80}, BlitCase{"odd_width", 7, 3, 1, 1},
        BlitCase{"right_edge_exact", 13, 15, 306, 70},
        BlitCase{"cut_on_the_right", 13, 15, 310, 70}, BlitCase{"off_the_right", 13, 15, 320, 70},
        BlitCase{"off_the_bottom", 13, 15, 40, 200}, BlitCase{"last_column_only", 13, 15, -12, 20},
        BlitCase{"off_the_left", 13, 15, -13, 20}, BlitCase{"cut_at_the_top", 13, 15, 50, -7},
        BlitCase{"off_the_top", 13, 15, 50, -15}, BlitCase{"cut_at_the_bottom", 9, 10, 0, 195},
        BlitCase{"wider_than_the_screen", 330, 4, -5, 0},
        BlitCase{"cut_on_three_sides", 325, 150, -3, -4}, BlitCase{"cut_top_left", 20, 20, -3, -5},
        BlitCase{"empty_width", 0, 5, 10, 10}, BlitCase{"empty_height", 5, 0, 10, 10}),
    [](const testing::TestParamInfo<BlitCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(TransparentBlit, SkipsColourZeroAndCopiesTheRest) {
    ScreenMachine m;
    std::fill(m.frame_buffer().begin(), m.frame_buffer().end(), kUntouched);
    // A checkerboard of 0 and non-zero, cut on the left.
    auto checker = [](int x, int y) { return (x + y) % 2 == 0 ? 0 : image_colour(x, y); };
    m.run([&] { gfx_blit_transparent(-2, 3, screen_test::place_image("checker", 6, 4, checker)); });
    // The visible part covers columns 0 to 3 and rows 3 to 6, so this corner holds it with a
    // margin to the right, above and below.
    for (int sy = 0; sy < 10; ++sy) {
        for (int sx = 0; sx < 10; ++sx) {
            const int ix = sx + 2;
            const int iy = sy - 3;
            // There is no test for ix >= 0, since sx + 2 is at least 2. Screen (0, 3) is image (2,
            // 0), a zero that stays untouched; (1, 3) is image (3, 0), colour 22.
            const bool covered = ix < 6 && iy >= 0 && iy < 4;
            const uint8_t expected =
                covered && checker(ix, iy) != 0 ? image_colour(ix, iy) : kUntouched;
            EXPECT_EQ(m.pixel(sx, sy), expected) << sx << ", " << sy;
        }
    }
}

TEST(TransparentBlit, AnAllZeroImageLeavesTheScreenWhileTheOpaqueOneClearsIt) {
    ScreenMachine m;
    std::fill(m.frame_buffer().begin(), m.frame_buffer().end(), kUntouched);
    m.run([&] {
        const pc::FarPtr blank =
            screen_test::place_image("blank", 8, 8, [](int, int) { return 0; });
        gfx_blit_transparent(0, 0, blank);
        gfx_blit(100, 100, blank);
    });
    EXPECT_EQ(m.pixel(0, 0), kUntouched);
    EXPECT_EQ(m.pixel(7, 7), kUntouched);
    EXPECT_EQ(m.pixel(100, 100), 0);
    EXPECT_EQ(m.pixel(107, 107), 0);
    // One column past the 8-pixel image, which ends at 107, shows that the opaque blit stops at
    // its width.
    EXPECT_EQ(m.pixel(108, 107), kUntouched);
}

}  // namespace
