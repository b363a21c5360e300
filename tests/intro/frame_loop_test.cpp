// The frame loop's own effects: the scrolling border columns, the colour cycle of entry 3 and
// the frame counter with its wrap.
#include <gtest/gtest.h>

#include <array>

#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/frame_loop.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::image_at;
using intro_test::ImageView;
using intro_test::IntroMachine;

// The parameter is the frame counter's value when the columns are drawn.
class Borders : public testing::TestWithParam<uint16_t> {};

// On pass n the columns show frame 0 moved down n mod 15 rows, as one strip from row 70 to 159.
TEST_P(Borders, ShowFrame0MovedDownByTheFrameCountModulo15) {
    const uint16_t frame = GetParam();
    IntroMachine m;
    m.run([&] {
        gfx_init();
        // Setting the counter directly reaches values such as 65535 without running that many
        // passes.
        intro.frame = frame;
        intro_draw_borders();
    });
    const ImageView frame0 = image_at(asset_intro_border_frames);
    ASSERT_EQ(frame0.width, 13);
    ASSERT_EQ(frame0.height, 15);
    const int shift = frame % 15;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool in_band = y >= 70 && y < 160;
            // Two columns of 13 pixels, at 0 to 12 and 306 to 318. Column 319 belongs to neither
            // and must stay empty.
            const bool in_column = x <= 12 || (x >= 306 && x <= 318);
            uint8_t expected = 0;
            if (in_band && in_column) {
                // At shift 1, screen row 70 shows row (0 - 1 + 15) % 15 = 14. Without the added
                // 15, the remainder would be negative for the top rows.
                const int row = ((y - 70) - shift + 15) % 15;
                expected = frame0.at(x <= 12 ? x : x - 306, row);
            }
            // The whole screen is compared, so a pixel drawn outside the columns fails too.
            ASSERT_EQ(m.pixel(x, y), expected) << x << ", " << y;
        }
    }
}

// 15 and 65535 (4369 * 15) must both look like frame 0, and 14 is the largest shift.
INSTANTIATE_TEST_SUITE_P(Frames, Borders, testing::Values(0, 1, 7, 14, 15, 65535));

TEST(ColourCycle, SetsEntry3FromTheTableEntryOfTheCycleIndexModulo24) {
    // Cycle table rows 0, 4 and 23 converted to 6 bits: (v + 2) / 4.
    const std::pair<uint16_t, std::array<uint8_t, 3>> cases[] = {{0, {46, 12, 51}},
                                                                 {4, {51, 12, 12}},
                                                                 {23, {46, 12, 51}},
                                                                 {24, {46, 12, 51}},
                                                                 {28, {51, 12, 12}}};
    // For the first row, (183, 47, 203) becomes (46, 12, 51). Indexes 24 and 28 must give the
    // colours of 0 and 4.
    for (const auto& [cycle_index, expected] : cases) {
        const uint16_t index = cycle_index;
        IntroMachine m;
        std::array<uint8_t, 3> entry3{};
        m.run([&] {
            gfx_init();
            intro.cycle_index = index;
            intro_cycle_colour();
            // Reads back what the DAC holds, inside the run, right after the colour was set.
            entry3 = screen_test::read_dac(3);
        });
        EXPECT_EQ(entry3, expected) << index;
    }
}

TEST(ColourCycle, Entry3KeepsItsStoredColourUntilTheFirstPass) {
    IntroMachine m;
    std::array<uint8_t, 3> before{}, after{};
    m.run([&] {
        gfx_init();
        // Loads all 256 entries, so that entry 3 starts with its stored colour: (183 + 2) / 4 = 46
        // and (103 + 2) / 4 = 26.
        gfx_set_palette(0, 255, intro_palette());
        before = screen_test::read_dac(3);
        // A single pass already replaces entry 3, although the cycle index is still 0.
        intro_frame_pass();
        after = screen_test::read_dac(3);
    });
    EXPECT_EQ(before, (std::array<uint8_t, 3>{0, 46, 26}));  // (0, 183, 103) loaded
    EXPECT_EQ(after, (std::array<uint8_t, 3>{46, 12, 51}));  // cycle triple 0
}

TEST(FrameCounter, StepsTheColourEveryTenPassesAndAfterSixAtTheWrap) {
    IntroMachine m;
    std::vector<std::pair<uint16_t, uint16_t>> after_each;  // (frame, cycle index)
    m.run([&] {
        gfx_init();
        // 16 passes before the 16-bit counter wraps. The 32 passes end at frame 16, beyond the
        // step at 10.
        intro.frame = 65520;
        for (int i = 0; i < 32; ++i) {
            intro_frame_pass();
            after_each.emplace_back(intro.frame, intro.cycle_index);
        }
    });
    std::vector<uint16_t> steps_at;
    // Compares each pass with the one before it. A step on the very first pass would not show
    // here, but the check of the front element catches it.
    for (std::size_t i = 1; i < after_each.size(); ++i) {
        if (after_each[i].second != after_each[i - 1].second) {
            steps_at.push_back(after_each[i].first);
        }
    }
    EXPECT_EQ(after_each.front(), (std::pair<uint16_t, uint16_t>{65521, 0}));
    // From 65530 to 0 is only six passes, as 65536 is no multiple of 10; then the usual ten
    // follow.
    EXPECT_EQ(steps_at, (std::vector<uint16_t>{65530, 0, 10}));
}

TEST(FrameCounter, ShowsBorderFrame0OnTwoPassesInARowAtTheWrap) {
    // 65,535 is a multiple of 15, and so is the 0 that follows it.
    EXPECT_EQ(65535 % 15, 0);
    IntroMachine m;
    std::vector<uint8_t> top_left;
    m.run([&] {
        gfx_init();
        // 65534 is 14 modulo 15. A pass draws with the counter's value before stepping it, so the
        // three passes draw for 65534, 65535 and 0.
        intro.frame = 65534;
        for (int i = 0; i < 3; ++i) {
            intro_frame_pass();
            top_left.push_back(uint8_t(gfx_get_pixel(4, 70)));
        }
    });
    // Frame 14, then frame 0 twice: row 0 of frame 14 is row 1 of frame 0.
    const ImageView frame0 = image_at(asset_intro_border_frames);
    EXPECT_EQ(top_left, (std::vector<uint8_t>{frame0.at(4, 1), frame0.at(4, 0), frame0.at(4, 0)}));
}

}  // namespace
