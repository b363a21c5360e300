// Streaming: the commands each DSP version gets, the ring played round and round across the
// re-armed blocks, and everything put back by the stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "player/sb_driver.h"
#include "tests/player/sb_port_log.h"

namespace {

// Plays a known ring through each DSP version and compares the commands sent, the bytes heard and
// the machine's state before and after the stop. sb_start sends a first block of one ring length,
// and each block-end interrupt then arms a longer one, while the DMA channel keeps circling the
// ring. The command bytes differ by version, but the sound must not. A separate table checks the
// time constant sent at the start.
struct VersionCase {
    uint16_t version;
    std::vector<uint8_t> start_commands;  // time constant, speaker on, first block of 1024
    std::vector<uint8_t> rearm_commands;  // a block of 65536, sent by the interrupt
};

class SbStream : public testing::TestWithParam<VersionCase> {};

TEST_P(SbStream, PlaysTheRingEndlesslyAndStopsClean) {
    const VersionCase c = GetParam();
    pc::MachineConfig config;
    config.sound_blaster.version = c.version;
    LoggedMachine m(config);
    std::vector<uint8_t> played;
    uint32_t rate_millihertz = 0;
    m.machine.on_audio([&](const pc::AudioChunk& chunk) {
        played.insert(played.end(), chunk.bytes.begin(), chunk.bytes.end());
        rate_millihertz = chunk.rate_millihertz;
    });
    size_t start = 0;
    pc::StateReport before_stop;
    m.run([&] {
        sb.port = 0x220;
        sb.irq = 7;
        sb.dma_channel = 1;
        sb.dma_address_port = 0x02;
        sb.dma_page_port = 0x83;
        sb.dsp_version = c.version;
        const uint16_t ring_segment = pc::image_area("test.ring", 1024);
        for (uint16_t i = 0; i < 1024; ++i) {
            // Neighbouring bytes differ, so a byte lost or played twice where one block follows
            // another shifts the pattern and shows.
            pc::poke8({i, ring_segment}, uint8_t(i * 7));
        }
        sb_set_buffer({0, ring_segment}, 1024);
        // The log is read from here on, so the command list begins with those of sb_start.
        start = m.log.size();
        sb_start(22050);
        // Long enough for two block ends and no third: 1024 + 65536 = 66560 bytes take about 3.0
        // seconds at 22222 a second, and the third block would end near 5.9.
        m.wait(pc::from_seconds(3.5));
        // Taken inside the program while the card still plays, as sb_stop undoes this state.
        before_stop = m.machine.report();
        sb_stop();
    });

    std::vector<uint8_t> expected_commands = c.start_commands;
    for (int block = 0; block < 2; ++block) {
        expected_commands.insert(expected_commands.end(), c.rearm_commands.begin(),
                                 c.rearm_commands.end());
    }
    expected_commands.push_back(0xD3);  // speaker off after the reset
    EXPECT_EQ(m.writes_to(0x22C, start), expected_commands);
    EXPECT_EQ(sb.irq_count, 2) << "the ends of the first two blocks";

    EXPECT_EQ(rate_millihertz, 1'000'000'000u / 45);
    EXPECT_NEAR(double(played.size()), 3.5 * 22222, 30);
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], uint8_t((i % 1024) * 7)) << "byte " << i;
    }
    EXPECT_TRUE(before_stop.speaker_on);
    EXPECT_FALSE(before_stop.dma_masked[1]);
    // IRQ 7 arrives at vector 08h + 7 = 0Fh, the one vector that may be hooked.
    EXPECT_EQ(before_stop.vectors_changed, std::vector<uint8_t>{0x0F});

    const pc::StateReport after = m.machine.report();
    EXPECT_FALSE(after.speaker_on);
    EXPECT_TRUE(after.dma_masked[1]);
    EXPECT_TRUE(after.vectors_changed.empty());
    EXPECT_EQ(after.imr, after.imr_at_boot);
}

// The D3h after 40h is the time constant, not the speaker-off command of the same value. Block
// lengths are sent less one, low byte first: FFh 03h is 1024 bytes.
const std::vector<uint8_t> kSingleCycleStart{0x40, 0xD3, 0xD1, 0x14, 0xFF, 0x03};
const std::vector<uint8_t> kSingleCycleRearm{0x14, 0xFF, 0xFF};
// High-speed play takes two commands: 48h sets the block length and 91h starts the block, so each
// re-arm must send both.
const std::vector<uint8_t> kHighSpeedStart{0x40, 0xD3, 0xD1, 0x48, 0xFF, 0x03, 0x91};
const std::vector<uint8_t> kHighSpeedRearm{0x48, 0xFF, 0xFF, 0x91};

// Versions 0200h and 0201h stand on either side of the change from single-cycle to high-speed
// commands.
INSTANTIATE_TEST_SUITE_P(Versions, SbStream,
                         testing::Values(VersionCase{0x0105, kSingleCycleStart, kSingleCycleRearm},
                                         VersionCase{0x0200, kSingleCycleStart, kSingleCycleRearm},
                                         VersionCase{0x0201, kHighSpeedStart, kHighSpeedRearm},
                                         VersionCase{0x0302, kHighSpeedStart, kHighSpeedRearm},
                                         VersionCase{0x0405, kHighSpeedStart, kHighSpeedRearm}),
                         [](const testing::TestParamInfo<VersionCase>& version_case) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Dsp%04X",
                                           version_case.param.version);
                             return std::string(name);
                         });

struct RateCase {
    uint16_t rate;
    uint8_t time_constant;
};

class SbTimeConstant : public testing::TestWithParam<RateCase> {};

TEST_P(SbTimeConstant, IsTwoFiftySixLessThePeriod) {
    EXPECT_EQ(sb_time_constant(GetParam().rate), GetParam().time_constant);
}

// The period 1000000 / rate is cut to whole microseconds: 22050 gives 45, and 256 - 45 = D3h. The
// result is kept to a byte, so 3892 (256) gives 00h and 3891 (257) wraps to FFh.
INSTANTIATE_TEST_SUITE_P(Table, SbTimeConstant,
                         testing::Values(RateCase{22050, 0xD3}, RateCase{8000, 0x83},
                                         RateCase{44100, 0xEA}, RateCase{3907, 0x01},
                                         RateCase{3892, 0x00}, RateCase{3891, 0xFF}));

}  // namespace
