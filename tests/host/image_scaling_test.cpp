/*
 * Checks nearest-neighbour scaling by painting each source pixel with its own position, row in red
 * and column in green, and reading back from the scaled image which source pixel landed where. One
 * test uses an uneven vertical ratio, the other the whole-number ratios of the 4:3 size.
 */
#include "host/capture/image_scaling.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(ScaleNearest, EverySourceRowAndColumnAppearsInProportion) {
    // 320 x 200 to 640 x 480: columns doubled, rows shown 2 or 3 times, 12 rows per 5 source rows.
    RgbImage source(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Columns from 256 on wrap in the byte, so column 300 is stored as 44; the expected
            // values are cast the same way.
            source.pixel(x, y)[0] = uint8_t(y), source.pixel(x, y)[1] = uint8_t(x);
        }
    }
    RgbImage scaled = scale_nearest(source, 640, 480);
    std::vector<int> rows_per_source(200, 0);
    for (int y = 0; y < 480; ++y) {
        ++rows_per_source[scaled.pixel(0, y)[0]];
    }
    for (int y = 0; y < 200; ++y) {
        EXPECT_TRUE(rows_per_source[size_t(y)] == 2 || rows_per_source[size_t(y)] == 3) << y;
    }
    // 480 / 200 is 2.4, so a group of five source rows must fill exactly 12 output rows, with no
    // drift down the picture.
    for (int y = 0; y < 200; y += 5) {
        int sum = 0;
        for (int k = 0; k < 5; ++k) {
            sum += rows_per_source[size_t(y) + size_t(k)];
        }
        EXPECT_EQ(sum, 12) << y;
    }
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(scaled.pixel(x, 100)[1], uint8_t(x / 2)) << x;
    }
}

TEST(ScaleNearest, FourThreeMakesEveryGraphicsPixelFiveBySix) {
    RgbImage source(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            source.pixel(x, y)[0] = uint8_t(y), source.pixel(x, y)[1] = uint8_t(x);
        }
    }
    RgbImage scaled = scale_nearest(source, kFourThreeWidth, kFourThreeHeight);
    ASSERT_EQ(scaled.width, 5 * 320);
    ASSERT_EQ(scaled.height, 6 * 200);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            ASSERT_EQ(scaled.pixel(x, y)[0], uint8_t(y / 6)) << x << "," << y;
            ASSERT_EQ(scaled.pixel(x, y)[1], uint8_t(x / 5)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace host
