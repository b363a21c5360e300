// The whole show run headless with a fixed calendar time: its screenshots repeat exactly, and
// only the stars depend on the time.
#include <gtest/gtest.h>

#include "host/portable/frame_renderer.h"
#include "intro/intro.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/host/png_reader.h"
#include "tests/intro/intro_fixture.h"

namespace {

using ShowScreenshots = e2e::HeadlessRunTest;

// Colour of a palette entry as the screenshot shows it: the stored 8-bit value loaded as a
// 6-bit level, widened back to 8 bits as the frame renderer widens it.
std::array<uint8_t, 3> shown(int entry) {
    std::array<uint8_t, 3> rgb{};
    for (std::size_t c = 0; c < 3; ++c) {
        const int level = std::min((asset_intro_palette[std::size_t(entry) * 3 + c] + 2) / 4, 63);
        rgb[c] = host::dac_to_8bit(uint8_t(level));
    }
    return rgb;
}

std::array<uint8_t, 3> at(const host::RgbImage& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

bool rows_equal(const host::RgbImage& a, const host::RgbImage& b, int first, int last) {
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (at(a, x, y) != at(b, x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(ShowScreenshots, RepeatExactlyForTheSameClockAndDifferOnlyInTheStarsForAnother) {
    auto shoot = [&](const std::string& clock, const std::string& name) {
        const host::RunOutcome outcome =
            run(intro_main, {"--headless", "--seconds", "4", "--no-sound-card", "--clock", clock,
                             "--screenshot", "3.5:" + path(name)});
        EXPECT_EQ(outcome.exit_status, 0) << errors_.str();
        return host::testing::read_png(path(name));
    };
    const auto first = shoot("1994-06-18T21:30:00", "a.png");
    const auto again = shoot("1994-06-18T21:30:00", "b.png");
    const auto later = shoot("1994-06-18T21:30:07", "c.png");
    ASSERT_TRUE(first && again && later);
    ASSERT_EQ(first->width, 320);
    ASSERT_EQ(first->height, 200);
    EXPECT_EQ(*first, *again);
    EXPECT_TRUE(rows_equal(*first, *later, 0, 69)) << "the logo does not depend on the time";
    EXPECT_TRUE(rows_equal(*first, *later, 160, 199)) << "nor the panel";
    EXPECT_FALSE(rows_equal(*first, *later, 70, 159)) << "the stars do";

    // Typing the first page: the logo's and panel's colours, a border column, text on the first
    // line, and stars in their three shades.
    const auto logo = intro_test::image_at(asset_intro_logo);
    EXPECT_EQ(at(*first, 100, 30), shown(logo.at(100, 30)));
    EXPECT_EQ(at(*first, 0, 100), shown(2));
    std::array<int, 3> star_pixels{};  // of colours 32, 33 and 34
    for (int y = 70; y < 154; ++y) {
        for (int x = 13; x < 306; ++x) {
            const auto p = at(*first, x, y);
            for (int shade = 0; shade < 3; ++shade) {
                star_pixels[std::size_t(shade)] += p == shown(32 + shade);
            }
        }
    }
    EXPECT_GT(star_pixels[0] + star_pixels[1] + star_pixels[2], 40);
    for (int count : star_pixels) {
        EXPECT_GT(count, 0) << "every shade shows";
    }
}

}  // namespace
