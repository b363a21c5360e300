/*
 * Drives the simulated card the way a DOS program does: reset the DSP, program DMA channel 1, then
 * write DSP commands. The results are watched through the audio sink, the times at which card_irq
 * runs, and report(). card_irq captures nothing and works through g_machine and g_irq_times, so a
 * test that installs it sets the one and clears the other before run(). The DMA channel is
 * programmed before the play command because the card starts fetching bytes on that command.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/pc/test_machine.h"

namespace {

using pc_test::dsp_read;
using pc_test::dsp_reset;
using pc_test::dsp_write;
using pc_test::kCard;

// The largest buffer used, 4096 bytes, ends at 1333Fh, inside one 64 KB page, which an 8-bit DMA
// channel cannot cross.
constexpr uint32_t kBuffer = 0x12340;  // physical address of the test sound

struct Played {
    // bytes[i] was played at times[i]; the rate is that of the last chunk.
    std::vector<uint8_t> bytes;
    std::vector<pc::Time> times;
    uint32_t rate_millihertz = 0;
};

// The sink keeps a reference to played, which must therefore live as long as the machine can still
// run.
void collect(pc::Machine& machine, Played& played) {
    machine.on_audio([&played](const pc::AudioChunk& chunk) {
        for (size_t i = 0; i < chunk.bytes.size(); ++i) {
            played.bytes.push_back(chunk.bytes[i]);
            // A rate in millihertz gives a period of 10^15 / rate picoseconds. At 45 microseconds
            // a byte the rate is 22,222,222, and the truncated quotient is 45,000,000 again, so
            // the times stay exact.
            played.times.push_back(chunk.first + pc::Time(i) * pc::Time(1'000'000'000'000'000 /
                                                                        chunk.rate_millihertz));
        }
        played.rate_millihertz = chunk.rate_millihertz;
    });
}

void fill_buffer(pc::Machine& machine, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        // Seven is odd, so 256 successive bytes all differ and a skipped or doubled byte shows up.
        machine.memory()[kBuffer + i] = uint8_t(i * 7 + 1);
    }
}

std::vector<pc::Time> g_irq_times;
pc::Machine* g_machine = nullptr;
void card_irq() {
    g_irq_times.push_back(g_machine->now());
    // The read acknowledges the card and the next write ends the interrupt at the PIC; a later
    // block interrupts again only after both.
    pc::inb(kCard + 0x0E);
    pc::outb(0x20, 0x20);
}

TEST(SoundBlaster, ResetAnswersAaAfterTwentyMicroseconds) {
    pc::Machine machine(pc_test::fine_config());
    pc::Time released = 0, ready = 0;
    uint8_t data = 0;
    machine.run([&] {
        pc::outb(kCard + 6, 1);
        pc::outb(kCard + 6, 0);
        released = machine.now();
        // Bit 7 means a byte is waiting. The cost of the port read itself moves the clock on, so
        // the loop ends.
        while (!(pc::inb(kCard + 0x0E) & 0x80)) {
        }
        ready = machine.now();
        data = pc::inb(kCard + 0x0A);
    });
    EXPECT_EQ(data, 0xAA);
    EXPECT_GE(ready - released, 20 * pc::kMicrosecond);
    EXPECT_LE(ready - released, 20 * pc::kMicrosecond + 5 * pc::kNanosecond);
}

class DspVersion : public ::testing::TestWithParam<uint16_t> {};

TEST_P(DspVersion, E1hAnswersMajorThenMinor) {
    pc::MachineConfig config;
    config.sound_blaster.version = GetParam();
    pc::Machine machine(config);
    uint8_t major = 0, minor = 0;
    machine.run([&] {
        // A failed ASSERT in a lambda returns from the lambda alone: the program ends and the
        // checks after run() still execute.
        ASSERT_TRUE(dsp_reset());
        dsp_write(0xE1);
        major = dsp_read();
        minor = dsp_read();
    });
    EXPECT_EQ(major, GetParam() >> 8);
    EXPECT_EQ(minor, GetParam() & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Versions, DspVersion,
                         ::testing::Values(0x0105, 0x0200, 0x0201, 0x0302, 0x0405));

TEST(SoundBlaster, AbsentCardLeavesItsPortsReadingFf) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    pc::Machine machine(config);
    std::vector<uint8_t> reads;
    machine.run([&] {
        pc::outb(kCard + 6, 1);
        pc::outb(kCard + 6, 0);
        for (uint16_t p = kCard; p < kCard + 0x10; ++p) {
            reads.push_back(pc::inb(p));
        }
    });
    EXPECT_EQ(reads, std::vector<uint8_t>(16, 0xFF));
}

TEST(SoundBlaster, AnswersOnlyAtItsConfiguredBase) {
    pc::MachineConfig config;
    config.sound_blaster.port = 0x240;
    pc::Machine machine(config);
    // Each flag starts at the opposite of what is expected, so a program cut short cannot pass.
    bool at_220 = true, at_240 = false;
    machine.run([&] {
        at_220 = dsp_reset(0x220);
        at_240 = dsp_reset(0x240);
    });
    EXPECT_FALSE(at_220);
    EXPECT_TRUE(at_240);
}

struct BlockCase {
    uint8_t time_constant;
    uint16_t bytes;
};

class SingleCycleBlock : public ::testing::TestWithParam<BlockCase> {};

// N bytes from the DMA buffer, one per (256 - TC) microseconds, then the IRQ, then silence.
TEST_P(SingleCycleBlock, PlaysTheBlockAtItsRateThenInterrupts) {
    const BlockCase c = GetParam();
    const pc::Time period = (256 - c.time_constant) * pc::kMicrosecond;
    pc::Machine machine(pc_test::fine_config());
    g_machine = &machine;
    g_irq_times.clear();
    Played played;
    collect(machine, played);
    fill_buffer(machine, 4096);
    pc::Time started = 0;
    // The limit leaves 1 ms for the setup and ten byte periods after the block, in which a further
    // byte or interrupt would be caught.
    machine.run(
        [&] {
            pc::dos_set_vector(0x0F, pc::register_handler(card_irq));
            pc::outb(0x21, 0x78);  // IRQ 7 enabled, the timer masked
            ASSERT_TRUE(dsp_reset());
            // The DMA count is larger than any block played here, so the end comes from the DSP's
            // length.
            pc_test::program_dma(1, kBuffer, 4096, true);
            pc_test::dsp_play(c.time_constant, c.bytes);
            started = machine.now();
            pc_test::forever();
        },
        pc::kMillisecond + pc::Time(c.bytes + 10) * period);
    ASSERT_EQ(played.bytes.size(), c.bytes);
    EXPECT_EQ(machine.report().card_bytes_played, c.bytes);
    for (size_t i = 0; i < c.bytes; ++i) {
        ASSERT_EQ(played.bytes[i], uint8_t(i * 7 + 1)) << i;
    }
    EXPECT_EQ(played.rate_millihertz, uint32_t(1'000'000'000 / (256 - c.time_constant)));
    // N bytes have N - 1 gaps, while the interrupt comes N periods after the start: for 1024 bytes
    // at 45 microseconds, 46.035 ms and 46.08 ms.
    EXPECT_EQ(played.times.back() - played.times.front(), pc::Time(c.bytes - 1) * period);
    ASSERT_EQ(g_irq_times.size(), 1u);
    EXPECT_NEAR(double(g_irq_times[0] - started), double(c.bytes * period),
                double(2 * pc_test::kFineSpin));
}

INSTANTIATE_TEST_SUITE_P(Rates, SingleCycleBlock,
                         ::testing::Values(BlockCase{211, 1024}, BlockCase{131, 2},
                                           BlockCase{6, 300}, BlockCase{255, 1}));

// 48h sets the length and 91h plays it; no command is taken until the block ends.
TEST(SoundBlaster, HighSpeedBlockTakesNoCommands) {
    pc::MachineConfig config = pc_test::fine_config();
    pc::Machine machine(config);
    Played played;
    collect(machine, played);
    bool data_during_block = true, speaker_during_block = false, speaker_after = true;
    machine.run([&] {
        ASSERT_TRUE(dsp_reset());
        pc_test::program_dma(1, kBuffer, 1000, true);
        dsp_write(0x40);
        dsp_write(211);
        dsp_write(0xD1);
        dsp_write(0x48);
        // Lengths are sent less one, low byte first: 99 and 0 ask for 100 bytes.
        dsp_write(99);
        dsp_write(0);
        dsp_write(0x91);
        dsp_write(0xD3);  // ignored: speaker stays on
        dsp_write(0xE1);  // ignored: no version bytes
        data_during_block = pc::inb(kCard + 0x0E) & 0x80;
        speaker_during_block = machine.report().speaker_on;
        // 100 bytes at 256 - 211 = 45 microseconds: the wait spans the whole block, so the next
        // command is taken.
        pc_test::spin_until(machine, machine.now() + pc::Time{100} * 45 * pc::kMicrosecond);
        dsp_write(0xD3);
        speaker_after = machine.report().speaker_on;
    });
    EXPECT_EQ(played.bytes.size(), 100u);
    EXPECT_FALSE(data_during_block);
    EXPECT_TRUE(speaker_during_block);
    EXPECT_FALSE(speaker_after);
}

// Below 2.01 the high-speed commands are not understood.
TEST(SoundBlaster, HighSpeedNeedsVersion201) {
    pc::MachineConfig config = pc_test::fine_config();
    config.sound_blaster.version = 0x0200;
    pc::Machine machine(config);
    machine.run(
        [&] {
            ASSERT_TRUE(dsp_reset());
            pc_test::program_dma(1, kBuffer, 1000, true);
            dsp_write(0x48);
            dsp_write(99);
            dsp_write(0);
            dsp_write(0x91);
            pc_test::forever();
        },
        pc::from_seconds(0.05));
    EXPECT_EQ(machine.report().card_bytes_played, 0u);
}

struct ResetCase {
    uint16_t version;
    bool speaker_after_reset;
};

class DspReset : public ::testing::TestWithParam<ResetCase> {};

// A reset ends the block, withdraws an unacknowledged interrupt, and below 4.00 turns the
// speaker off.
TEST_P(DspReset, EndsTransferAndWithdrawsInterrupt) {
    pc::MachineConfig config = pc_test::fine_config();
    config.sound_blaster.version = GetParam().version;
    pc::Machine machine(config);
    g_machine = &machine;
    g_irq_times.clear();
    uint64_t bytes_at_reset = 0;
    machine.run([&] {
        pc::dos_set_vector(0x0F, pc::register_handler(card_irq));
        ASSERT_TRUE(dsp_reset());
        pc_test::program_dma(1, kBuffer, 1000, true);
        dsp_write(0xD1);
        // Ten bytes last 500 microseconds, so the interrupt is raised within the wait of 600. IRQ
        // 7 is still masked at the PIC by the boot mask F8h, so the request stays pending there.
        pc_test::dsp_play(206, 10);                                            // 50 us a byte
        pc_test::spin_until(machine, machine.now() + 600 * pc::kMicrosecond);  // block ended
        pc_test::dsp_play(206, 100);
        // The second block would take 5 ms; 1 ms lets 20 of its 100 bytes through before the
        // reset.
        pc_test::spin_until(machine, machine.now() + 1000 * pc::kMicrosecond);
        bytes_at_reset = machine.report().card_bytes_played;
        ASSERT_TRUE(dsp_reset());
        pc::outb(0x21, 0x78);  // the first block's request was withdrawn by the reset
        // Long enough for the 80 bytes left, 4 ms, to show if the block had gone on.
        pc_test::spin_until(machine, machine.now() + 10 * pc::kMillisecond);
    });
    EXPECT_TRUE(g_irq_times.empty());
    EXPECT_EQ(bytes_at_reset, 10u + 20u);
    EXPECT_EQ(machine.report().card_bytes_played, bytes_at_reset);
    EXPECT_EQ(machine.report().speaker_on, GetParam().speaker_after_reset);
}

INSTANTIATE_TEST_SUITE_P(Versions, DspReset,
                         ::testing::Values(ResetCase{0x0201, false}, ResetCase{0x0302, false},
                                           ResetCase{0x0405, true}));

// Reading base + 0Eh acknowledges: a request masked at the PIC and acknowledged is not
// delivered when unmasked.
TEST(SoundBlaster, StatusReadAcknowledgesTheInterrupt) {
    pc::Machine machine(pc_test::fine_config());
    g_machine = &machine;
    g_irq_times.clear();
    machine.run([&] {
        pc::dos_set_vector(0x0F, pc::register_handler(card_irq));
        ASSERT_TRUE(dsp_reset());
        pc_test::program_dma(1, kBuffer, 1000, true);
        pc_test::dsp_play(206, 2);
        pc_test::spin_until(machine, machine.now() + 200 * pc::kMicrosecond);
        pc::inb(kCard + 0x0E);
        pc::outb(0x21, 0x78);
        pc_test::spin_until(machine, machine.now() + 200 * pc::kMicrosecond);
        // The second block shows that the handler and the line do work after the unmasking; its
        // interrupt is the one counted below.
        pc_test::dsp_play(206, 2);
        pc_test::spin_until(machine, machine.now() + 200 * pc::kMicrosecond);
    });
    EXPECT_EQ(g_irq_times.size(), 1u);  // the second block's only
}

// A card set to IRQ 2 raises IRQ 9 at the slave; the BIOS passes it on to interrupt 0Ah.
TEST(SoundBlaster, Irq2CardArrivesThroughInterrupt0Ah) {
    pc::MachineConfig config = pc_test::fine_config();
    config.sound_blaster.irq = 2;
    pc::Machine machine(config);
    g_machine = &machine;
    g_irq_times.clear();
    machine.run([&] {
        // card_irq sends its end of interrupt to the master only, so the second block arrives only
        // if the BIOS handler has ended the slave's.
        pc::dos_set_vector(0x0A, pc::register_handler(card_irq));
        ASSERT_TRUE(dsp_reset());
        pc_test::program_dma(1, kBuffer, 1000, true);
        pc_test::dsp_play(206, 2);
        pc_test::spin_until(machine, machine.now() + 300 * pc::kMicrosecond);
        pc_test::dsp_play(206, 2);
        pc_test::spin_until(machine, machine.now() + 300 * pc::kMicrosecond);
    });
    EXPECT_EQ(g_irq_times.size(), 2u);  // both controllers were acknowledged in between
}

// While its DMA channel is masked the DSP waits and its block does not advance.
TEST(SoundBlaster, WaitsWhileItsChannelIsMasked) {
    pc::Machine machine(pc_test::fine_config());
    uint64_t while_masked = 1;
    machine.run([&] {
        ASSERT_TRUE(dsp_reset());
        pc_test::program_dma(1, kBuffer, 1000, true);
        // Bit 2 sets the mask and the low two bits pick the channel: 5 masks channel 1, and 1
        // below unmasks it.
        pc::outb(0x0A, 5);
        pc_test::dsp_play(206, 20);
        // Twice the 1 ms that 20 bytes need when the channel is open.
        pc_test::spin_until(machine, machine.now() + 2 * pc::kMillisecond);
        while_masked = machine.report().card_bytes_played;
        pc::outb(0x0A, 1);
        pc_test::spin_until(machine, machine.now() + 2 * pc::kMillisecond);
    });
    EXPECT_EQ(while_masked, 0u);
    EXPECT_EQ(machine.report().card_bytes_played, 20u);
}

}  // namespace
