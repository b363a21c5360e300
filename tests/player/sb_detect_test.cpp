// Finding the card: base port, version, and the DMA/IRQ pair, in the probe order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "player/sb_driver.h"
#include "tests/player/sb_port_log.h"

namespace {

// Runs sb_detect on simulated machines and checks both what it finds and how it searches. The
// parameterised cases describe a card, let the probe run, then compare the settings left in sb
// with that card and the machine's state with its state at boot. The remaining tests read the port
// log instead, since the order of tries and the point where the search ends show only there.
struct CardCase {
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t version;
};

// Test names may hold only letters, digits and underscores and must differ within a suite, so all
// four fields go in, without a 0x prefix: Port220Irq7Dma1Dsp0201.
std::string card_name(const testing::TestParamInfo<CardCase>& info) {
    char name[40];
    std::snprintf(name, sizeof name, "Port%XIrq%dDma%dDsp%04X", info.param.port, info.param.irq,
                  info.param.dma, info.param.version);
    return name;
}

class SbDetectFindsCard : public testing::TestWithParam<CardCase> {};

TEST_P(SbDetectFindsCard, LeavesTheSettingsAndPutsTheMachineBack) {
    const CardCase card = GetParam();
    pc::MachineConfig config;
    config.sound_blaster = {true, card.port, card.irq, card.dma, card.version};
    LoggedMachine m(config);
    // Starts at the opposite of the expected answer, so only a result from sb_detect can pass.
    bool found = false;
    m.run([&] { found = sb_detect(); });

    ASSERT_TRUE(found);
    EXPECT_EQ(sb.port, card.port);
    EXPECT_EQ(sb.irq, card.irq);
    EXPECT_EQ(sb.dma_channel, card.dma);
    EXPECT_EQ(sb.dsp_version, card.version);
    // The address and page ports follow from the channel through tables indexed by it;
    // sb_program_dma relies on them later.
    EXPECT_EQ(sb.dma_address_port, kSbDmaAddressPorts[card.dma]);
    EXPECT_EQ(sb.dma_page_port, kSbDmaPagePorts[card.dma]);
    // The report is taken after the program ended, so interrupt vectors, the interrupt mask, the
    // DMA mask and the speaker must all have been put back by the probe itself.
    const pc::StateReport state = m.machine.report();
    EXPECT_TRUE(state.vectors_changed.empty());
    EXPECT_EQ(state.imr, state.imr_at_boot);
    EXPECT_TRUE(state.dma_masked[card.dma]);
    EXPECT_FALSE(state.speaker_on);
}

// IRQ 7 with DMA 1 is the first pair tried, so these cases differ only in how far the port search
// goes.
INSTANTIATE_TEST_SUITE_P(
    BasePorts, SbDetectFindsCard,
    testing::Values(CardCase{0x210, 7, 1, 0x0201}, CardCase{0x220, 7, 1, 0x0201},
                    CardCase{0x230, 7, 1, 0x0201}, CardCase{0x240, 7, 1, 0x0201},
                    CardCase{0x250, 7, 1, 0x0201}, CardCase{0x260, 7, 1, 0x0201}),
    card_name);

// Covers the four IRQ lines on each of channels 1, 3 and 0. With a pair late in the order, the
// earlier tries must fail without disturbing the ones after them.
INSTANTIATE_TEST_SUITE_P(
    DmaIrqPairs, SbDetectFindsCard,
    testing::Values(CardCase{0x220, 7, 1, 0x0201}, CardCase{0x220, 5, 1, 0x0201},
                    CardCase{0x220, 3, 1, 0x0201}, CardCase{0x220, 2, 1, 0x0201},
                    CardCase{0x220, 7, 3, 0x0201}, CardCase{0x220, 5, 3, 0x0201},
                    CardCase{0x220, 3, 3, 0x0201}, CardCase{0x220, 2, 3, 0x0201},
                    CardCase{0x220, 7, 0, 0x0201}, CardCase{0x220, 5, 0, 0x0201},
                    CardCase{0x220, 3, 0, 0x0201}, CardCase{0x220, 2, 0, 0x0201}),
    card_name);

// The major version is in the high byte and the minor in the low one, so 0x0201 is DSP 2.01.
INSTANTIATE_TEST_SUITE_P(DspVersions, SbDetectFindsCard,
                         testing::Values(CardCase{0x220, 5, 1, 0x0105},
                                         CardCase{0x220, 5, 1, 0x0200},
                                         CardCase{0x220, 5, 1, 0x0201},
                                         CardCase{0x220, 5, 1, 0x0302},
                                         CardCase{0x220, 5, 1, 0x0405}),
                         card_name);

// A port with nothing behind it reads FFh: its status shows a byte waiting at once, and the
// byte is not the reset's AAh.
TEST(SbDetect, TriesEveryBasePortWhenNoCardAnswers) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    LoggedMachine m(config);
    bool found = true;
    m.run([&] { found = sb_detect(); });

    EXPECT_FALSE(found);
    for (uint16_t port : kSbBasePorts) {
        // Base + 6 is the reset port, where a 1 followed by a 0 makes the reset pulse. Base + 0Ah
        // is the data port; one read of it is enough to reject a candidate.
        EXPECT_EQ(m.writes_to(port + 6), (std::vector<uint8_t>{0x01, 0x00})) << std::hex << port;
        EXPECT_EQ(m.reads_of(port + 6), 4u) << std::hex << port;
        EXPECT_EQ(m.reads_of(port + 0x0A), 1u) << std::hex << port;
    }
    EXPECT_TRUE(m.machine.report().vectors_changed.empty());
}

TEST(SbDetect, StopsAtTheFirstPortThatAnswersTheReset) {
    pc::MachineConfig config;
    config.sound_blaster.port = 0x240;
    LoggedMachine m(config);
    m.run([] { sb_detect(); });

    for (uint16_t port : std::array<uint16_t, 4>{0x210, 0x220, 0x230, 0x240}) {
        // Only the first write is compared, because the port that answers may be written again
        // later.
        EXPECT_EQ(m.writes_to(port + 6).front(), 0x01) << std::hex << port;
    }
    EXPECT_TRUE(m.writes_to(0x256).empty());
    EXPECT_TRUE(m.writes_to(0x266).empty());
}

// DMA channel 1 with IRQs 7, 5, 3, 2, then channel 3 with IRQs 7 and 5: each try programs the
// channel's mode, unmasks the line it tries (2 is enabled from boot) and masks it again.
TEST(SbDetect, TriesThePairsInOrderUntilTheCardAnswers) {
    pc::MachineConfig config;
    config.sound_blaster.irq = 5;
    config.sound_blaster.dma = 3;
    LoggedMachine m(config);
    m.run([] { sb_detect(); });

    const uint8_t boot = m.machine.report().imr_at_boot;
    // The expected list below depends on these four mask bits, so they are checked before it is
    // built.
    ASSERT_EQ(boot & 0xAC, 0xA8) << "lines 3, 5 and 7 masked at boot, line 2 enabled";
    // The low two bits of a mode byte select the channel: four tries with 59h on channel 1, then
    // two with 5Bh on channel 3.
    EXPECT_EQ(m.writes_to(0x0B), (std::vector<uint8_t>{0x59, 0x59, 0x59, 0x59, 0x5B, 0x5B}));
    const auto enabled = [boot](int irq) { return uint8_t(boot & ~(1 << irq)); };
    EXPECT_EQ(m.writes_to(0x21),
              (std::vector<uint8_t>{enabled(7), boot, enabled(5), boot, enabled(3), boot, boot,
                                    enabled(7), boot, enabled(5), boot}));
}

}  // namespace
