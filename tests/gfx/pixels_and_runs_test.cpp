// Single pixels, horizontal runs, clearing and the row copies.
#include <gtest/gtest.h>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::ScreenMachine;

int count_colour(ScreenMachine& m, uint8_t colour) {
    return int(std::count(m.frame_buffer().begin(), m.frame_buffer().end(), colour));
}

TEST(Pixel, PutAndGetUseTheRowAndColumn) {
    ScreenMachine m;
    uint16_t read = 0;
    m.run([&] {
        gfx_init();
        // The last pixel of the screen, at offset 199 * 320 + 319 = 63999, tests the largest row
        // and column together.
        gfx_put_pixel(319, 199, 200);
        gfx_put_pixel(0, 1, 7);
        read = gfx_get_pixel(319, 199);
    });
    EXPECT_EQ(read, 200);
    EXPECT_EQ(m.pixel(319, 199), 200);
    // Index 320 is the first byte of row 1, so this checks the row step without the fixture's own
    // arithmetic.
    EXPECT_EQ(m.frame_buffer()[320], 7);
}

struct RunCase {
    int16_t y, x1, x2;
    int filled;
};

class HorizontalRun : public testing::TestWithParam<RunCase> {};

TEST_P(HorizontalRun, FillsFromFirstToLastX) {
    const RunCase c = GetParam();
    ScreenMachine m;
    m.run([&] {
        gfx_init();
        gfx_hline(c.y, c.x1, c.x2, 5);
    });
    // The count over the whole screen catches pixels outside the run, and the loop below catches
    // gaps in it. With x1 = 5 and x2 = 4 the loop has no turns, so the count of 0 is the whole
    // check.
    EXPECT_EQ(count_colour(m, 5), c.filled);
    for (int x = c.x1; x <= c.x2; ++x) {
        EXPECT_EQ(m.pixel(x, c.y), 5) << x;
    }
}

// Columns 30 to 285 make 256 pixels, a length that no longer fits in 8 bits.
INSTANTIATE_TEST_SUITE_P(Runs, HorizontalRun,
                         testing::Values(RunCase{100, 30, 285, 256}, RunCase{3, 5, 4, 0},
                                         RunCase{0, 0, 0, 1}, RunCase{199, 317, 319, 3}));

TEST(Clear, FillsTheWholeScreenRowsIncluded) {
    ScreenMachine m;
    m.run([&] {
        gfx_init();
        gfx_clear(6);
    });
    EXPECT_EQ(count_colour(m, 6), 64000);
    // The second run leaves out gfx_init, as the library keeps its state after the machine's first
    // run.
    m.run([] { gfx_clear(0); });
    EXPECT_EQ(count_colour(m, 0), 64000);
}

TEST(RowCopies, PutAndGetMoveOddCountsAndRunOnIntoTheNextRow) {
    ScreenMachine m;
    std::vector<uint8_t> back(7);
    m.run([&] {
        gfx_init();
        const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7};
        const pc::FarPtr from{0, pc::image_area("row", 7, bytes)};
        const pc::FarPtr to{0, pc::image_area("back", 7)};
        // Four bytes fit in columns 316 to 319 of row 10; the other three land in columns 0 to 2
        // of row 11, because the copy follows memory and does not clip.
        gfx_put_row(10, 316, 7, from);
        gfx_get_row(10, 316, 7, to);
        for (uint16_t i = 0; i < 7; ++i) {
            back[i] = pc::peek8(to + i);
        }
    });
    EXPECT_EQ(m.pixel(316, 10), 1);
    EXPECT_EQ(m.pixel(319, 10), 4);
    EXPECT_EQ(m.pixel(0, 11), 5);
    EXPECT_EQ(m.pixel(2, 11), 7);
    // The byte after the seventh stays 0, so an odd count is not rounded up to a whole word.
    EXPECT_EQ(m.pixel(3, 11), 0);
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
