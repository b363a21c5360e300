#include <gtest/gtest.h>

#include <string>

#include "tests/pc/test_machine.h"

namespace {

std::string g_log;

void log_timer() {
    g_log += "T";
    pc::outb(0x20, 0x20);
}
void log_key() {
    pc::inb(0x60);
    g_log += "K";
    pc::outb(0x20, 0x20);
}

// Both requests wait while the flag is clear; sti delivers the timer (IRQ 0) before the key.
TEST(Pic, HigherPriorityRequestIsDeliveredFirst) {
    pc::Machine machine(pc_test::fine_config());
    g_log.clear();
    machine.schedule_key(pc::kMillisecond, pc::keys::kSpace);
    machine.run([&] {
        pc::cli();
        pc::dos_set_vector(0x08, pc::register_handler(log_timer));
        pc::dos_set_vector(0x09, pc::register_handler(log_key));
        pc_test::spin_until(machine, pc_test::pit_counts(65536) + pc::kMillisecond);
        g_log += "|";
        pc::sti();
        g_log += "|";
    });
    EXPECT_EQ(g_log, "|TK|");
}

// A masked line is held in IRR and delivered as soon as it is unmasked.
TEST(Pic, MaskedRequestWaitsForUnmask) {
    pc::Machine machine(pc_test::fine_config());
    g_log.clear();
    machine.schedule_key(pc::kMillisecond, pc::keys::kSpace);
    machine.run([&] {
        pc::dos_set_vector(0x09, pc::register_handler(log_key));
        pc::outb(0x21, 0xFA);  // IRQ 1 masked
        pc_test::spin_until(machine, 2 * pc::kMillisecond);
        g_log += "|";
        pc::outb(0x21, 0xF8);
        g_log += "|";
    });
    EXPECT_EQ(g_log, "|K|");
    EXPECT_EQ(machine.report().imr, 0xF8);
}

// A handler that enables interrupts is interrupted by a higher priority only; a lower one
// waits for its end of interrupt.
void key_handler_that_waits_for_timer() {
    pc::inb(0x60);
    g_log += "K(";
    pc::sti();
    for (int i = 0; i < 100'000 && g_log.find('T') == std::string::npos; ++i) {
        pc::spin();
    }
    g_log += ")";
    pc::outb(0x20, 0x20);
}
void timer_handler_that_waits_for_key() {
    g_log += "T(";
    pc::sti();
    for (int i = 0; i < 5'000; ++i) {
        pc::spin();  // a key arrives meanwhile
    }
    g_log += "eoi";
    pc::outb(0x20, 0x20);
    for (int i = 0; i < 10; ++i) {
        pc::spin();
    }
    g_log += ")";
}

TEST(Pic, HigherPriorityNestsInsideLower) {
    pc::MachineConfig config = pc_test::fine_config();
    config.costs.spin = pc::kMicrosecond;
    pc::Machine machine(config);
    g_log.clear();
    machine.schedule_key(pc_test::pit_counts(65536) - 20 * pc::kMillisecond, pc::keys::kSpace);
    machine.run([&] {
        pc::dos_set_vector(0x08, pc::register_handler(log_timer));
        pc::dos_set_vector(0x09, pc::register_handler(key_handler_that_waits_for_timer));
        pc_test::spin_until(machine, pc_test::pit_counts(65536) + pc::kMillisecond);
    });
    EXPECT_EQ(g_log, "K(T)");
}

TEST(Pic, LowerPriorityWaitsForEndOfInterrupt) {
    pc::MachineConfig config = pc_test::fine_config();
    config.costs.spin = pc::kMicrosecond;
    pc::Machine machine(config);
    g_log.clear();
    machine.schedule_key(pc_test::pit_counts(65536) + pc::kMillisecond, pc::keys::kSpace);
    machine.run([&] {
        pc::dos_set_vector(0x08, pc::register_handler(timer_handler_that_waits_for_key));
        pc::dos_set_vector(0x09, pc::register_handler(log_key));
        pc_test::spin_until(machine, pc_test::pit_counts(65536) + 10 * pc::kMillisecond);
        pc::outb(0x21, 0xFF);
    });
    EXPECT_EQ(g_log, "T(eoiK)");
}

// Without an end of interrupt the line stays in service and blocks its own later requests.
TEST(Pic, NoEndOfInterruptBlocksTheLine) {
    pc::Machine machine;
    static int ticks;
    ticks = 0;
    machine.run(
        [] {
            pc::dos_set_vector(0x08, pc::register_handler([] { ++ticks; }));
            pc_test::forever();
        },
        pc::from_seconds(1));
    EXPECT_EQ(ticks, 1);
}

}  // namespace
