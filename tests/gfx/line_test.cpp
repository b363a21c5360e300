// Bresenham lines: both end points drawn, the diagonal step taken on a decision value of 0,
// and the same pixels whichever end the line is given from.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::ScreenMachine;
using Pixels = std::set<std::pair<int, int>>;

// Uses a new machine per call, so two lines never mix, and returns the lit pixels as a set, which
// drops the order in which they were drawn.
Pixels drawn_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    ScreenMachine m;
    m.run([&] {
        gfx_init();
        gfx_line(x1, y1, x2, y2, 9);
    });
    Pixels lit;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (m.pixel(x, y) == 9) {
                lit.insert({x, y});
            } else if (m.pixel(x, y) != 0) {
                // Reports a colour other than the line's 9 or the background's 0 without ending
                // the scan.
                ADD_FAILURE() << "stray colour at " << x << ", " << y;
            }
        }
    }
    return lit;
}

struct LineCase {
    const char* name;
    int16_t x1, y1, x2, y2;
    Pixels expected;
};

class Line : public testing::TestWithParam<LineCase> {};

TEST_P(Line, DrawsExactlyThesePixels) {
    const LineCase& c = GetParam();
    EXPECT_EQ(drawn_line(c.x1, c.y1, c.x2, c.y2), c.expected);
    // Simply stepping from the other end would break ties differently: from (4, 2) to (0, 0) it
    // would light (3, 1) and (1, 0) instead of (3, 2) and (1, 1). Equal sets therefore require the
    // result not to depend on the order of the ends.
    EXPECT_EQ(drawn_line(c.x2, c.y2, c.x1, c.y1), c.expected) << "drawn from the other end";
}

// The flat case of (0, 0) to (4, 2) mirrored and transposed gives the upward and steep cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Line,
    testing::Values(LineCase{"single_pixel", 10, 10, 10, 10, {{10, 10}}},
                    LineCase{"horizontal", 10, 5, 13, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
                    LineCase{"vertical", 7, 3, 7, 6, {{7, 3}, {7, 4}, {7, 5}, {7, 6}}},
                    LineCase{"flat", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                    LineCase{"flat_upward", 0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
                    LineCase{"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
                    LineCase{"steep_upward", 0, 4, 2, 0, {{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
                    LineCase{"diagonal", 5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
                    LineCase{"diagonal_upward",
                             316,
                             199,
                             319,
                             196,
                             {{316, 199}, {317, 198}, {318, 197}, {319, 196}}}),
    [](const testing::TestParamInfo<LineCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(Line, ALongLineHasOnePixelPerColumnAndEndsOnItsEndPoints) {
    // The line spans 307 columns and 179 rows, so x is the driving axis, and 310 - 3 + 1 = 308
    // columns are expected.
    const Pixels lit = drawn_line(3, 190, 310, 11);
    EXPECT_EQ(lit.size(), 308u);
    EXPECT_TRUE(lit.count({3, 190}) && lit.count({310, 11}));
    std::set<int> columns;
    for (auto [x, y] : lit) {
        columns.insert(x);
    }
    // As many distinct columns as pixels means that no column is lit twice or skipped.
    EXPECT_EQ(columns.size(), 308u);
}

}  // namespace
