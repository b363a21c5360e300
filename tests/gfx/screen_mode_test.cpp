// Mode set-up and tear-down: the first gfx_init, a repeated one, and the return to text mode.
#include <gtest/gtest.h>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::read_dac;
using screen_test::ScreenMachine;

TEST(GfxInit, SetsMode13hWithTheStandardPaletteEvenWhenLoadingWasOff) {
    ScreenMachine m;
    std::fill(m.frame_buffer().begin(), m.frame_buffer().end(), 0x55);
    uint16_t result = 0;
    std::array<uint8_t, 3> white{}, light_red{};
    m.run([&] {
        pc::bios_default_palette_loading(false);  // left off by an earlier program
        result = gfx_init();
        white = read_dac(15);
        light_red = read_dac(12);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m.machine().report().video_mode, 0x13);
    EXPECT_TRUE(std::all_of(m.frame_buffer().begin(), m.frame_buffer().end(),
                            [](uint8_t p) { return p == 0; }));
    EXPECT_EQ(white, (std::array<uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(light_red, (std::array<uint8_t, 3>{63, 21, 21}));
    for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(gfx.row_offset[std::size_t(y)], y * 320);
    }
}

TEST(GfxInit, ASecondCallLoadsTheSavedPaletteIntoTheWholeDac) {
    ScreenMachine m;
    std::array<uint8_t, 3> first{}, last{};
    m.run([&] {
        gfx_init();
        gfx_init();
        first = read_dac(15);
        last = read_dac(255);
    });
    // Nothing fills the saved palette, so every entry is black.
    EXPECT_EQ(first, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(last, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(m.machine().report().video_mode, 0x13);
}

TEST(GfxTextMode, ReturnsToMode3) {
    ScreenMachine m;
    m.run([&] {
        gfx_init();
        gfx_text_mode();
    });
    EXPECT_EQ(m.machine().report().video_mode, 0x03);
}

}  // namespace
