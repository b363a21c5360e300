// Programming the DMA controller and reading the play position back from it.
#include <gtest/gtest.h>

#include "player/sb_driver.h"
#include "tests/player/sb_port_log.h"

namespace {

// Checks the byte sequence that sets up the DMA controller, then the position read back from it
// while the card plays. The controller gives its 16-bit registers one byte at a time, so the order
// of writes matters, and a reading can be torn between its two halves. The agreement table covers
// the comparison of two readings, and the last two tests check positions taken from a running
// ring.
TEST(SbDma, ProgramsAutoInitialiseOverTheBuffer) {
    LoggedMachine m;
    size_t first = 0;
    m.run([&] {
        sb.dma_channel = 1;
        sb.dma_address_port = 0x02;
        sb.dma_page_port = 0x83;
        sb_set_buffer({0x0340, 0x1200}, 1024);  // physical 12340h
        first = m.log.size();
        sb_program_dma();
    });

    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (size_t i = first; i < m.log.size(); ++i) {
        // Any value written to port 0Ch clears the flip-flop, so those writes are left out here
        // and counted below.
        if (m.log[i].is_write && m.log[i].port != 0x0C) {
            writes.push_back({m.log[i].port, m.log[i].value});
        }
    }
    // Channel 1 is masked first and unmasked last, so it cannot run half programmed. Address 2340h
    // and count 03FFh go low byte first; the count is the length less one, 1024 - 1. Page 01h
    // holds the address bits above 16.
    const std::vector<std::pair<uint16_t, uint8_t>> expected{
        {0x0A, 0x05}, {0x0B, 0x59}, {0x02, 0x40}, {0x02, 0x23},
        {0x03, 0xFF}, {0x03, 0x03}, {0x83, 0x01}, {0x0A, 0x01}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(m.writes_to(0x0C, first).size(), 1u) << "the flip-flop is cleared once";
}

struct Readings {
    uint16_t previous;
    uint16_t current;
    bool agree;
};

class SbReadingsAgree : public testing::TestWithParam<Readings> {};

TEST_P(SbReadingsAgree, WithinSixteenEitherWay) {
    const Readings r = GetParam();
    EXPECT_EQ(sb_readings_agree(r.previous, r.current), r.agree);
}

// The difference is taken in 16 bits and knows nothing of the ring: 0005h and FFF8h are 13 apart
// and agree, while 0000h and 03FFh are 1023 apart and do not.
INSTANTIATE_TEST_SUITE_P(
    Table, SbReadingsAgree,
    testing::Values(Readings{0x0200, 0x01F8, true}, Readings{0x02FF, 0x01FF, false},
                    Readings{0x0100, 0x0110, true}, Readings{0x0100, 0x0111, false},
                    Readings{0x0110, 0x0100, true}, Readings{0x0111, 0x0100, false},
                    Readings{0x0000, 0x03FF, false}, Readings{0x0005, 0xFFF8, true}));

// While the card plays, the position moves forward at the card's rate and wraps in the ring.
TEST(SbDma, PositionFollowsTheBytesPlayed) {
    LoggedMachine m;
    std::vector<uint16_t> positions;
    m.run([&] {
        ASSERT_TRUE(sb_detect());
        const uint16_t ring_segment = pc::image_area("test.ring", 1024);
        sb_set_buffer({0, ring_segment}, 1024);
        sb_start(22050);
        positions.push_back(sb_dma_position());
        for (int i = 0; i < 10; ++i) {
            m.wait(pc::kMillisecond);
            positions.push_back(sb_dma_position());
        }
        sb_stop();
    });
    EXPECT_LT(positions.front(), 2) << "the first byte is next, or the one after it";
    for (size_t i = 1; i < positions.size(); ++i) {
        const int step = (positions[i] - positions[i - 1] + 1024) % 1024;
        // A request for 22050 plays at 1000000 / 45 = 22222 bytes a second, hence 22.2 per
        // millisecond.
        EXPECT_NEAR(step, 22.2, 2.0) << "reading " << i;
    }
}

// A reading whose low byte wrapped between its two byte reads is off by about 256; among many
// successive positions, each must follow the one before by at most one byte.
TEST(SbDma, PositionIsNeverATornReading) {
    LoggedMachine m;
    std::vector<uint16_t> positions;
    m.machine.on_port_access({});  // a million accesses: no log
    m.run([&] {
        // The settings are filled in by hand in place of a call to sb_detect.
        sb.port = 0x220;
        sb.irq = 7;
        sb.dma_channel = 1;
        sb.dma_address_port = 0x02;
        sb.dma_page_port = 0x83;
        sb.dsp_version = 0x0201;
        sb_set_buffer({0, pc::image_area("test.ring", 1024)}, 1024);
        sb_start(22050);
        for (int i = 0; i < 200'000; ++i) {
            positions.push_back(sb_dma_position());
        }
        sb_stop();
    });
    size_t steps = 0;
    for (size_t i = 1; i < positions.size(); ++i) {
        // Adding 1024 keeps the difference positive over the wrap: from 1023 to 0 gives 1.
        const int step = (positions[i] - positions[i - 1] + 1024) % 1024;
        ASSERT_LE(step, 1) << "reading " << i << ": " << positions[i - 1] << " then "
                           << positions[i];
        steps += size_t(step);
    }
    // A position that stood still would pass the check above, so real progress is required too.
    EXPECT_GT(steps, 1024u * 20) << "the ring went round many times";
}

}  // namespace
