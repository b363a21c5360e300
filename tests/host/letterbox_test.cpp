/*
 * Checks where a 4:3 picture goes inside a window, as left, top, width and height in whole pixels.
 * The sharp variant narrows the plain fit to a multiple of the picture's own width when one fits.
 */
#include "host/portable/letterbox.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Letterbox, FitsTheLargestCentredFourThreePicture) {
    struct Case {
        int width, height;
        Rectangle picture;
    };
    // Odd sizes round down: 1601 wide leaves one spare column, which goes to the right, and a 1 by
    // 1 window gets a picture of height 0.
    for (auto c : {Case{960, 720, {0, 0, 960, 720}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                   Case{800, 800, {0, 100, 800, 600}}, Case{1601, 1200, {0, 0, 1600, 1200}},
                   Case{321, 240, {0, 0, 320, 240}}, Case{1, 1, {0, 0, 1, 0}}}) {
        EXPECT_EQ(letterbox(c.width, c.height), c.picture) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, SharpOneNarrowsToWholeMultiplesOfThePictureWidthWhereOneFits) {
    struct Case {
        // A width of 0 asks for no narrowing.
        int width, height, picture_width;
        Rectangle picture;
    };
    // 1280 x 760 fits 1013 x 760: one 640, three 320s; below a picture's width, as it fits.
    for (auto c :
         {Case{1280, 760, 640, {320, 140, 640, 480}}, Case{1280, 760, 320, {160, 20, 960, 720}},
          Case{1280, 480, 640, {320, 0, 640, 480}}, Case{1000, 325, 640, {283, 0, 433, 324}},
          Case{300, 500, 320, {0, 137, 300, 225}}, Case{1280, 760, 0, {133, 0, 1013, 759}}}) {
        EXPECT_EQ(sharp_letterbox(c.width, c.height, c.picture_width), c.picture)
            << c.width << "x" << c.height << " for " << c.picture_width;
    }
}

}  // namespace
}  // namespace host
