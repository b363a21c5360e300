// Conversion of 8-bit components to the DAC's 6 bits, and the palette loads through the BIOS.
#include <gtest/gtest.h>

#include "tests/gfx/screen_fixture.h"

namespace {

using screen_test::read_dac;
using screen_test::ScreenMachine;

TEST(DacLevel, RoundsToTheNearestLevelAndCapsAt63) {
    // Halves round up: 2 gives (2 + 2) / 4 = 1, while 1 gives 0. From 254 on the sum would reach
    // 64, one more than the DAC's 6 bits hold, hence the cap.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},    {1, 0},    {2, 1},    {5, 1},
                                                 {6, 2},    {35, 9},   {183, 46}, {250, 63},
                                                 {252, 63}, {254, 63}, {255, 63}, {3, 1}};
    for (auto [component, level] : cases) {
        EXPECT_EQ(gfx_dac_level(component), level) << int(component);
    }
    // An int counter is needed here, since a uint8_t would wrap from 255 to 0 and the loop would
    // not end.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(gfx_dac_level(uint8_t(v)), std::min((v + 2) / 4, 63)) << v;
    }
}

TEST(SetPalette, LoadsTheConvertedTriplesFromTheFirstEntry) {
    ScreenMachine m;
    std::array<uint8_t, 3> e9{}, e10{}, e11{}, e12{};
    m.run([&] {
        gfx_init();
        const std::vector<uint8_t> triples{0, 2, 255, 183, 35, 6};
        const pc::FarPtr at{0, pc::image_area("triples", 6, triples)};
        gfx_set_palette(10, 2, at);
        // The DAC is read through its ports, so this has to happen while the program is running;
        // the checks follow afterwards.
        e9 = read_dac(9);
        e10 = read_dac(10);
        e11 = read_dac(11);
        e12 = read_dac(12);
    });
    // From the first triple, 2 rounds to 1 and 255 is capped at 63; in the second, 183, 35 and 6
    // become 46, 9 and 2.
    EXPECT_EQ(e10, (std::array<uint8_t, 3>{0, 1, 63}));
    EXPECT_EQ(e11, (std::array<uint8_t, 3>{46, 9, 2}));
    // Neighbours keep the standard palette's values: entries 9 and 12 are light blue and red.
    EXPECT_EQ(e9, (std::array<uint8_t, 3>{21, 21, 63}));
    EXPECT_EQ(e12, (std::array<uint8_t, 3>{63, 21, 21}));
}

TEST(SetPalette, ACountOfZeroCallsNoBios) {
    pc::MachineConfig config;
    // A BIOS call is made far dearer than a port or video access, so virtual time reveals whether
    // one took place.
    config.costs.bios_call = 1 * pc::kMillisecond;
    config.costs.port = 1 * pc::kNanosecond;
    config.costs.video_byte = 1 * pc::kNanosecond;
    ScreenMachine m(config);
    pc::Time before = 0, after = 0, one_call = 0;
    m.run([&] {
        const pc::FarPtr at{0, pc::image_area("triples", 3)};
        before = m.machine().now();
        gfx_set_palette(0, 0, at);
        after = m.machine().now();
        gfx_set_palette(0, 1, at);
        one_call = m.machine().now() - after;
    });
    // Equal times mean that a count of 0 did nothing with a cost. The call with a count of 1 is
    // the control: it shows that the clock would have noticed.
    EXPECT_EQ(after, before);
    EXPECT_GE(one_call, 1 * pc::kMillisecond);
}

TEST(SetColour, ChangesOneEntryAtOnce) {
    ScreenMachine m;
    std::array<uint8_t, 3> e3{}, e4{};
    m.run([&] {
        gfx_init();
        gfx_set_colour(3, 203, 47, 2);
        e3 = read_dac(3);
        e4 = read_dac(4);
    });
    // (203 + 2) / 4 = 51, (47 + 2) / 4 = 12 and (2 + 2) / 4 = 1.
    EXPECT_EQ(e3, (std::array<uint8_t, 3>{51, 12, 1}));
    EXPECT_EQ(e4, (std::array<uint8_t, 3>{42, 0, 0}));  // the standard palette's red
}

}  // namespace
