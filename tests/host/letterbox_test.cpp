#include "host/portable/letterbox.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Letterbox, FitsTheLargestCentredFourThreePicture) {
    struct Case {
        int width, height;
        Rectangle picture;
    };
    for (auto c : {Case{960, 720, {0, 0, 960, 720}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                   Case{800, 800, {0, 100, 800, 600}}, Case{1601, 1200, {0, 0, 1600, 1200}},
                   Case{321, 240, {0, 0, 320, 240}}, Case{1, 1, {0, 0, 1, 0}}}) {
        EXPECT_EQ(letterbox(c.width, c.height), c.picture) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace host
