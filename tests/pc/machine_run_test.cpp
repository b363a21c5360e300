/*
 * Runs small programs on a simulated PC and checks how a run ends and what it costs in virtual
 * time. The program is a callable handed to run(), and the free functions of pc act on the machine
 * that is running it. Values leave the program through captured references or static variables and
 * are compared after run() returns. The end itself shows in the RunResult, while report() gives
 * the machine's state afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/pc/test_machine.h"

namespace {

TEST(MachineRun, ProgramThatReturnsHasEnded) {
    pc::Machine machine;
    pc::RunResult run = machine.run([] { pc::outb(0x80, 0); });
    EXPECT_TRUE(run.program_ended);
    EXPECT_TRUE(run.fault.empty());
    EXPECT_TRUE(machine.report().program_ended);
    EXPECT_EQ(run.virtual_time, pc::kMicrosecond);  // one port access
}

TEST(MachineRun, LimitUnwindsTheProgramAtExactlyThatTime) {
    pc::Machine machine;
    bool after_loop = false;
    pc::RunResult run = machine.run(
        [&] {
            pc_test::forever();
            // Reached only if forever() returned normally; the limit must leave the program by
            // unwinding its stack instead.
            after_loop = true;
        },
        pc::from_seconds(3));
    EXPECT_FALSE(run.program_ended);
    EXPECT_FALSE(after_loop);
    EXPECT_EQ(run.virtual_time, pc::from_seconds(3));
    EXPECT_DOUBLE_EQ(machine.report().virtual_seconds, 3.0);
}

TEST(MachineRun, StopRequestedFromASinkEndsTheRun) {
    pc::Machine machine;
    int frames = 0;
    machine.on_frame([&](const pc::Frame&) {
        // The comparison is an equality so that the stop is requested once; a sixth frame after it
        // would fail the count below.
        if (++frames == 5) {
            machine.request_stop();
        }
    });
    pc::RunResult run = machine.run(pc_test::forever);
    EXPECT_FALSE(run.program_ended);
    EXPECT_EQ(frames, 5);
    EXPECT_LT(run.virtual_time, pc::from_seconds(0.1));
}

// A vector that points at no code is a machine fault, reported and never followed.
TEST(MachineRun, InterruptThroughABadVectorFaults) {
    pc::Machine machine;
    pc::RunResult run = machine.run([] {
        // A vector holds the offset word first and the segment word two bytes above it, so these
        // two writes make 5678:1234. Interrupt 08h is the timer's, and with no time limit given
        // its first tick is what ends the run.
        pc::poke16(pc::ivt_entry(0x08), 0x1234);
        pc::poke16(pc::ivt_entry(0x08) + 2, 0x5678);
        pc_test::forever();
    });
    EXPECT_FALSE(run.program_ended);
    EXPECT_NE(run.fault.find("08h"), std::string::npos) << run.fault;
    EXPECT_NE(run.fault.find("5678:1234"), std::string::npos) << run.fault;
}

// The end of interrupt frees the timer's line at the PIC and sti lets the CPU take it; without
// both, the next tick could not enter the handler again and the nesting would stay at one level.
void reenter_forever() {
    pc::outb(0x20, 0x20);
    pc::sti();
    pc_test::forever();
}

// Handlers that re-enable interrupts and never return overflow the stack on a real PC; the
// machine stops with a fault instead.
TEST(MachineRun, RunawayNestingFaults) {
    pc::Machine machine;
    pc::RunResult run = machine.run([] {
        pc::dos_set_vector(0x08, pc::register_handler(reenter_forever));
        pc_test::forever();
    });
    EXPECT_NE(run.fault.find("nested"), std::string::npos) << run.fault;
}

TEST(MachineRun, ProgramErrorsBecomeFaults) {
    pc::Machine machine;
    pc::RunResult run = machine.run([] { pc::image_area("big", 1'000'000); });
    EXPECT_FALSE(run.program_ended);
    EXPECT_NE(run.fault.find("big"), std::string::npos) << run.fault;
}

TEST(MachineRun, ProgramInterfaceNeedsARunningMachine) {
    EXPECT_THROW(pc::inb(0x60), std::logic_error);
}

TEST(MachineRun, HandlerAddressesAreStableAndDistinct) {
    pc::Machine machine;
    pc::FarPtr a, b, a_again;
    machine.run([&] {
        a = pc::register_handler([] {});
        b = pc::register_handler(pc_test::forever);
        a_again = pc::register_handler([] {});
    });
    EXPECT_NE(a, b);
    EXPECT_NE(a, a_again);  // two lambdas are two functions
    EXPECT_NE(a.segment, 0xF000);
}

// The flag word has bit 9 for IF; restoring a set flag delivers what waited at once.
TEST(MachineRun, FlagsSaveAndRestore) {
    pc::Machine machine;
    // Static, so that the handler can count without a capture; it is reset because the variable
    // outlives one run of the test.
    static int ticks;
    ticks = 0;
    uint16_t enabled = 0, disabled = 0;
    int ticks_before_restore = -1;
    machine.run([&] {
        pc::dos_set_vector(0x08, pc::register_handler([] {
                               ++ticks;
                               pc::outb(0x20, 0x20);
                           }));
        enabled = pc::save_flags();
        pc::cli();
        disabled = pc::save_flags();
        pc_test::spin_until(machine, pc::from_seconds(0.1));
        ticks_before_restore = ticks;
        // The wait above covers a timer tick, due about every 55 ms, which stayed pending. The
        // program ends right after this call, so the tick must be delivered inside it to be
        // counted.
        pc::restore_flags(enabled);
    });
    EXPECT_EQ(enabled & 0x0200, 0x0200);
    EXPECT_EQ(disabled & 0x0200, 0);
    EXPECT_EQ(ticks_before_restore, 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(machine.report().program_ended);
}

TEST(MachineRun, VideoMemoryCostsTimeAndConventionalMemoryDoesNot) {
    pc::Machine machine;
    pc::Time conventional = 0, video = 0;
    machine.run([&] {
        pc::Time t0 = machine.now();
        pc::fill({0, 0x2000}, 1, 1000);
        pc::poke8({0, 0x2000}, 2);
        conventional = machine.now() - t0;
        t0 = machine.now();
        pc::fill({0, 0xA000}, 1, 1000);
        // Far pointers are written offset first. Only the ten bytes written to B800h are charged,
        // as the source is conventional memory: 1000 + 10 = 1010.
        pc::copy({0, 0xB800}, {0, 0x2000}, 10);
        video = machine.now() - t0;
    });
    EXPECT_EQ(conventional, 0);
    EXPECT_EQ(video, 1010 * pc::BusCosts{}.video_byte);
}

TEST(MachineRun, SpeedFactorDividesTheCosts) {
    pc::MachineConfig config;
    config.speed = 4;
    pc::Machine machine(config);
    pc::RunResult run = machine.run([] {
        for (int i = 0; i < 100; ++i) {
            pc::outb(0x80, 0);
        }
    });
    // One port access takes 1 microsecond at normal speed, so 100 of them at speed 4 take 25.
    EXPECT_EQ(run.virtual_time, 100 * pc::BusCosts{}.port / 4);
}

TEST(StateReport, JsonHasTheReportsMembers) {
    pc::Machine machine;
    machine.run([] {
        // 1Ch is 28 in decimal, the number expected in vectors_changed.
        pc::dos_set_vector(0x1C, pc::register_handler([] {}));
        pc::dos_allocate(10);
    });
    const std::string json = machine.report().to_json();
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    for (const char* member :
         {"\"virtual_seconds\": 0.00002", "\"program_ended\": true", "\"video_mode\": 3",
          "\"vectors_changed\": [28]", "\"imr\": 248", "\"imr_at_boot\": 248",
          "\"pit_count\": 65536", "\"dma_masked\": [true, true, true, true]",
          "\"blocks_allocated\": 1", "\"speaker_on\": false", "\"bios_ticks\": 0",
          "\"card_bytes_played\": 0"}) {
        EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;
    }
}

TEST(MachineConfig, SettingsOutsideTheModelAreRefused) {
    pc::MachineConfig stopped;
    // Costs are divided by the speed, so zero has no meaning.
    stopped.speed = 0;
    EXPECT_THROW(pc::Machine{stopped}, std::invalid_argument);
    pc::MachineConfig channel;
    channel.sound_blaster.dma = 5;
    EXPECT_THROW(pc::Machine{channel}, std::invalid_argument);
    pc::MachineConfig line;
    line.sound_blaster.irq = 10;
    EXPECT_THROW(pc::Machine{line}, std::invalid_argument);
}

}  // namespace
