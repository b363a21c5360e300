/*
 * Checks the emulated VGA from two sides: the beam's timing, worked out in picoseconds from the
 * 25.175 MHz dot clock, and what ends up in video memory and the DAC. The status cases ask a
 * `pc::Vga` on its own about one moment. The machine tests run a small program inside
 * `machine.run`, which copies what it reads into the test's locals, and compare those after the
 * run. Frame sinks are set before the run, since they are called during it.
 */
#include <gtest/gtest.h>

#include <array>

#include "pc/vga.h"
#include "pc/vga_palette.h"
#include "tests/pc/test_machine.h"

namespace {

// The first picosecond of dot `dot` at 25.175 MHz: dot * 10^12 / 25,175,000 rounded up.
pc::Time dot_start(int64_t dot) {
    // 10^12 / 25,175,000 reduces to 40,000,000 / 1007, which keeps the product within 64 bits even
    // at frame 1000. Adding 1006 rounds up: dot 1 gives 39,722 ps, as 39,721 would still lie in
    // dot 0.
    return (dot * 40'000'000 + 1006) / 1007;
}

struct BeamCase {
    int64_t frame, line, column;
    uint8_t status;
};

class VgaStatus : public ::testing::TestWithParam<BeamCase> {};

TEST_P(VgaStatus, BitsFollowTheBeam) {
    const BeamCase c = GetParam();
    pc::Vga vga;
    const int64_t dot = c.frame * 800 * 449 + c.line * 800 + c.column;
    EXPECT_EQ(vga.input_status(dot_start(dot)), c.status);
}

INSTANTIATE_TEST_SUITE_P(Frame, VgaStatus,
                         ::testing::Values(BeamCase{0, 0, 0, 0x00}, BeamCase{0, 0, 639, 0x00},
                                           BeamCase{0, 0, 640, 0x01},  // horizontal blanking
                                           BeamCase{0, 0, 799, 0x01}, BeamCase{0, 399, 639, 0x00},
                                           BeamCase{0, 400, 0, 0x01},  // below the display
                                           BeamCase{0, 411, 799, 0x01}, BeamCase{0, 412, 0, 0x09},
                                           BeamCase{0, 413, 799, 0x09}, BeamCase{0, 414, 0, 0x01},
                                           BeamCase{0, 448, 799, 0x01}, BeamCase{1, 0, 0, 0x00},
                                           BeamCase{1000, 412, 400, 0x09},
                                           BeamCase{1000, 200, 100, 0x00}));

// One frame per 800 x 449 dots: 700 retraces in 10 s, the first at line 400 of frame 0.
TEST(Vga, FrameSinkIsCalledAtEveryRetrace) {
    pc::Machine machine;
    std::vector<pc::Frame> frames;
    machine.on_frame([&](const pc::Frame& f) { frames.push_back(f); });
    // `forever` never returns, so the time limit ends the run. A 701st retrace would fall at dot
    // 251,760,000, just past the 251,750,000 dots of 10 s.
    machine.run(pc_test::forever, pc::from_seconds(10));
    ASSERT_EQ(frames.size(), 700u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].number, i);
        // 320,000 is 400 lines of 800 dots. The division rounds down here, unlike in `dot_start`.
        EXPECT_EQ(frames[i].time, pc::Time((int64_t(i) * 359200 + 320000) * 40'000'000 / 1007));
    }
}

TEST(Vga, FrameCarriesTheCurrentModesData) {
    pc::Machine machine;
    std::vector<uint8_t> modes, first_pixel, first_char;
    machine.on_frame([&](const pc::Frame& f) {
        modes.push_back(f.mode);
        if (f.mode == 0x13) {
            ASSERT_EQ(f.pixels.size(), 64000u);
            ASSERT_EQ(f.dac.size(), 768u);
            first_pixel.push_back(f.pixels[0]);
        } else {
            ASSERT_EQ(f.text.size(), 4000u);
            first_char.push_back(f.text[0]);
        }
    });
    machine.run([&] {
        pc::dos_write("A");
        // 20 ms lies between the first two retraces, so one frame is text and two are mode 13h.
        pc_test::spin_until(machine, pc::from_seconds(0.02));
        pc::bios_set_mode(0x13);
        // Must follow the mode set, which clears video memory.
        pc::poke8({0, 0xA000}, 7);
        pc_test::spin_until(machine, pc::from_seconds(0.045));  // retraces at 12.7, 27.0, 41.3 ms
    });
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0], 0x03);
    EXPECT_EQ(first_char, std::vector<uint8_t>{'A'});
    EXPECT_EQ(first_pixel, (std::vector<uint8_t>{7, 7}));
}

// Entries worked out by hand from the palette's rule.
TEST(VgaPalette, StandardEntries) {
    const std::array<uint8_t, 768> dac = pc::standard_vga_palette();
    auto entry = [&](int e) {
        return std::array<uint8_t, 3>{dac[e * 3UL], dac[e * 3UL + 1], dac[e * 3UL + 2]};
    };
    using Rgb = std::array<uint8_t, 3>;
    EXPECT_EQ(entry(6), (Rgb{0x2A, 0x15, 0x00}));  // brown
    EXPECT_EQ(entry(15), (Rgb{0x3F, 0x3F, 0x3F}));
    EXPECT_EQ(entry(23), (Rgb{0x18, 0x18, 0x18}));  // grey 7
    EXPECT_EQ(entry(32), (Rgb{0x00, 0x00, 0x3F}));  // ring 1, blue
    EXPECT_EQ(entry(37), (Rgb{0x3F, 0x00, 0x2F}));  // i = 5: blue falls to v3
    EXPECT_EQ(entry(42), (Rgb{0x3F, 0x1F, 0x00}));  // i = 10: green climbs to v2
    EXPECT_EQ(entry(44), (Rgb{0x3F, 0x3F, 0x00}));  // i = 12: yellow
    EXPECT_EQ(entry(55), (Rgb{0x00, 0x10, 0x3F}));  // i = 23
    // 104 = 32 + 3 * 24 starts the fourth ring; 16 steps on is green.
    EXPECT_EQ(entry(104 + 16), (Rgb{0x00, 0x1C, 0x00}));
    EXPECT_EQ(entry(247), (Rgb{0x0B, 0x0C, 0x10}));
    EXPECT_EQ(entry(248), (Rgb{0, 0, 0}));
}

TEST(Vga, ModeSetClearsAndLoadsThePaletteUnlessDisabled) {
    pc::Machine machine;
    std::array<uint8_t, 3> with_loading{}, without_loading{};
    // Starts nonzero, so that the 0 expected below can only come from the peek.
    uint8_t pixel = 0xFF;
    machine.run([&] {
        pc::fill({0, 0xA000}, 5, 64000);
        pc::bios_set_dac(40, 1, 2, 3);
        pc::bios_set_mode(0x13);
        pixel = pc::peek8({63999, 0xA000});
        pc::outb(0x3C7, 40);
        for (auto& c : with_loading) {
            c = pc::inb(0x3C9);
        }
        // The mode set above overwrote entry 40, so it needs its own colour again.
        pc::bios_set_dac(40, 1, 2, 3);
        pc::bios_default_palette_loading(false);
        pc::bios_set_mode(0x13);
        pc::outb(0x3C7, 40);
        for (auto& c : without_loading) {
            c = pc::inb(0x3C9);
        }
        pc::bios_default_palette_loading(true);
    });
    EXPECT_EQ(pixel, 0);
    EXPECT_EQ(with_loading, (std::array<uint8_t, 3>{0x3F, 0x00, 0x00}));  // ring 1, red
    EXPECT_EQ(without_loading, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(machine.report().video_mode, 0x13);
}

TEST(Vga, DacTakesSixBitsFromEveryPath) {
    pc::Machine machine;
    std::array<uint8_t, 9> read{};
    machine.run([&] {
        const uint16_t triples =
            pc::image_area("triples", 6, std::array<uint8_t, 6>{0xFF, 0x40, 0x3F, 1, 2, 3});
        // Far pointers here give the offset first, so `triples` serves as the segment.
        pc::bios_set_dac_block(255, 2, {0, triples});  // 255, then 0
        pc::bios_set_dac(1, 0xC1, 0x80, 0x7F);
        // Nine reads from entry 255 wrap round to entries 0 and 1.
        pc::outb(0x3C7, 255);
        for (auto& c : read) {
            c = pc::inb(0x3C9);
        }
    });
    EXPECT_EQ(read, (std::array<uint8_t, 9>{0x3F, 0x00, 0x3F, 1, 2, 3, 0x01, 0x00, 0x3F}));
}

}  // namespace
