#include <gtest/gtest.h>

#include <vector>

#include "tests/pc/test_machine.h"

namespace {

using pc_test::pit_counts;

std::vector<pc::Time> g_irq_times;
pc::Machine* g_machine = nullptr;

void record_tick() {
    g_irq_times.push_back(g_machine->now());
    pc::outb(0x20, 0x20);
}

struct PitCase {
    uint16_t written;
    int64_t period_counts;
};

class PitProgramming : public ::testing::TestWithParam<PitCase> {};

// After 36h and the count, IRQ 0 comes one full count later and then once per count.
TEST_P(PitProgramming, FirstInterruptOneCountLaterThenEveryCount) {
    const PitCase c = GetParam();
    pc::Machine machine(pc_test::fine_config());
    g_machine = &machine;
    g_irq_times.clear();
    pc::Time programmed = 0;
    machine.run(
        [&] {
            pc::cli();
            pc::dos_set_vector(0x08, pc::register_handler(record_tick));
            pc_test::spin_until(machine, 3 * pc::kMillisecond);  // an arbitrary phase
            pc::outb(0x43, 0x36);
            pc::outb(0x40, uint8_t(c.written));
            pc::outb(0x40, uint8_t(c.written >> 8));
            programmed = machine.now();
            pc::sti();
            pc_test::forever();
        },
        3 * pc::kMillisecond + 4 * pit_counts(c.period_counts) + pc::kMicrosecond);
    ASSERT_EQ(g_irq_times.size(), 4u);
    // One input clock period (838 ns) of phase, plus the pass of the poll loop that sees it.
    const pc::Time slack = pit_counts(1) + 2 * pc_test::kFineSpin;
    EXPECT_GE(g_irq_times[0] - programmed, pit_counts(c.period_counts) - slack);
    EXPECT_LE(g_irq_times[0] - programmed, pit_counts(c.period_counts) + slack);
    for (size_t i = 1; i < g_irq_times.size(); ++i) {
        EXPECT_NEAR(double(g_irq_times[i] - g_irq_times[i - 1]),
                    double(pit_counts(c.period_counts)), double(2 * pc_test::kFineSpin));
    }
    EXPECT_EQ(machine.report().pit_count, uint32_t(c.period_counts));
}

INSTANTIATE_TEST_SUITE_P(Counts, PitProgramming,
                         ::testing::Values(PitCase{17005, 17005}, PitCase{16500, 16500},
                                           PitCase{0, 65536}, PitCase{1000, 1000}));

// The control word stops channel 0 until its count is complete.
TEST(Pit, ControlWordAloneStopsTheTimer) {
    pc::Machine machine;
    g_machine = &machine;
    g_irq_times.clear();
    machine.run(
        [&] {
            pc::dos_set_vector(0x08, pc::register_handler(record_tick));
            pc::outb(0x43, 0x36);
            pc::outb(0x40, 0x00);  // low byte only
            pc_test::forever();
        },
        pc::from_seconds(0.5));
    EXPECT_TRUE(g_irq_times.empty());
}

// A latched count reads back as the counter stood at the latch, low byte first.
TEST(Pit, LatchedCountReadsBackTheRemainingCount) {
    pc::Machine machine(pc_test::fine_config());
    uint16_t count = 0;
    machine.run([&] {
        pc::outb(0x43, 0x34);
        pc::outb(0x40, 0x10);
        pc::outb(0x40, 0x27);  // 10000
        pc_test::spin_until(machine, machine.now() + pit_counts(2500));
        pc::outb(0x43, 0x00);
        count = uint16_t(pc::inb(0x40) | pc::inb(0x40) << 8);
    });
    EXPECT_NEAR(count, 7500, 2);
}

}  // namespace
