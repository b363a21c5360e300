/*
 * Runs endless programs for a fixed span of virtual time and checks the BIOS tick count, first
 * with the BIOS handling the timer interrupt and then with a program's handler in its place.
 */
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/program.h"

namespace {

// The PC's standard timer: 1,193,182 Hz / 65,536 = 18.2065 ticks per second.
TEST(BiosTimer, CountsEighteenTicksASecondAtBoot) {
    pc::Machine machine;
    pc::RunResult run = machine.run(
        [] {
            for (;;) {
                pc::spin();
            }
        },
        pc::from_seconds(10));
    EXPECT_FALSE(run.program_ended);
    EXPECT_TRUE(run.fault.empty()) << run.fault;
    EXPECT_EQ(machine.report().bios_ticks, 182u);  // floor(10 * 18.2065)
}

TEST(BiosTimer, StandsStillWhileTimerVectorIsReplaced) {
    pc::Machine machine;
    static int ticks;
    ticks = 0;
    machine.run(
        [] {
            pc::FarPtr mine = pc::register_handler([] {
                ++ticks;
                // Without this end-of-interrupt the interrupt controller would hold back further
                // timer interrupts, and ticks would stay at 1.
                pc::outb(0x20, 0x20);
            });
            pc::dos_set_vector(0x08, mine);
            for (;;) {
                pc::spin();
            }
        },
        pc::from_seconds(1));
    EXPECT_EQ(ticks, 18);
    EXPECT_EQ(machine.report().bios_ticks, 0u);
    EXPECT_EQ(machine.report().vectors_changed, std::vector<uint8_t>{0x08});
}

}  // namespace
