#include <gtest/gtest.h>

#include <vector>

#include "tests/pc/test_machine.h"

namespace {

// The BIOS handler fills its buffer from IRQ 1; DOS reads the characters in order.
TEST(Keyboard, KeysReachDosThroughTheBiosBuffer) {
    pc::Machine machine;
    std::string read;
    machine.schedule_key(pc::from_seconds(0.1), pc::keys::kEnter);
    machine.schedule_key(pc::from_seconds(0.1), pc::keys::kSpace);
    machine.schedule_key(pc::from_seconds(0.2), pc::keys::kEscape);
    bool waiting_at_start = true;
    pc::RunResult run = machine.run([&] {
        waiting_at_start = pc::dos_key_waiting();
        for (int i = 0; i < 3; ++i) {
            read += char(pc::dos_read_key());
        }
    });
    EXPECT_TRUE(run.program_ended);
    EXPECT_FALSE(waiting_at_start);
    EXPECT_EQ(read, "\r \x1b");
    EXPECT_GE(machine.now(), pc::from_seconds(0.2));
}

TEST(Keyboard, KeyStaysBufferedUntilRead) {
    pc::Machine machine;
    machine.press_key(pc::keys::kSpace);
    bool waiting = false, after = true;
    machine.run([&] {
        pc_test::spin_until(machine, pc::from_seconds(1));
        waiting = pc::dos_key_waiting();
        pc::dos_read_key();
        after = pc::dos_key_waiting();
    });
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(after);
}

// With IRQ 1 masked nothing reaches the buffer; once unmasked the held request delivers it.
TEST(Keyboard, DeliveredOnlyWhenIrq1IsUnmasked) {
    pc::Machine machine;
    machine.schedule_key(pc::from_seconds(0.1), pc::keys::kSpace);
    bool while_masked = true, after_unmask = false;
    machine.run([&] {
        pc::outb(0x21, 0xFA);
        pc_test::spin_until(machine, pc::from_seconds(0.5));
        while_masked = pc::dos_key_waiting();
        pc::outb(0x21, 0xF8);
        after_unmask = pc::dos_key_waiting();
    });
    EXPECT_FALSE(while_masked);
    EXPECT_TRUE(after_unmask);
}

// Port 60h gives the scan code; port 64h bit 0 says a byte waits until it is read.
TEST(Keyboard, PortsShowTheScanCode) {
    pc::Machine machine;
    machine.press_key(pc::keys::kEscape);
    uint8_t status_before = 0, code = 0, status_after = 0xFF;
    machine.run([&] {
        pc::cli();
        status_before = pc::inb(0x64);
        code = pc::inb(0x60);
        status_after = pc::inb(0x64);
    });
    EXPECT_EQ(status_before & 1, 1);
    EXPECT_EQ(code, pc::keys::kEscape.scancode);
    EXPECT_EQ(status_after & 1, 0);
}

// The BIOS ring has 16 words, one always free: keys past the fifteenth are dropped.
TEST(Keyboard, FullBufferDropsFurtherKeys) {
    pc::Machine machine;
    for (int i = 0; i < 20; ++i) {
        machine.schedule_key(pc::from_seconds(0.1), {0x1E, uint8_t('a' + i)});
    }
    std::string read;
    machine.run([&] {
        pc_test::spin_until(machine, pc::from_seconds(0.5));
        while (pc::dos_key_waiting()) {
            read += char(pc::dos_read_key());
        }
    });
    EXPECT_EQ(read, "abcdefghijklmno");
}

// A key without a character reads as 0, then its scan code.
TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
    pc::Machine machine;
    machine.press_key({0x48, 0x00});
    std::vector<uint8_t> read;
    bool waiting_between = false;
    machine.run([&] {
        read.push_back(pc::dos_read_key());
        waiting_between = pc::dos_key_waiting();
        read.push_back(pc::dos_read_key());
    });
    EXPECT_EQ(read, (std::vector<uint8_t>{0x00, 0x48}));
    EXPECT_TRUE(waiting_between);
}

TEST(Keyboard, ReadKeyWaitsUntilTheLimitWhenNoKeyComes) {
    pc::Machine machine;
    pc::RunResult run = machine.run([] { pc::dos_read_key(); }, pc::from_seconds(2));
    EXPECT_FALSE(run.program_ended);
    EXPECT_TRUE(run.fault.empty());
    EXPECT_EQ(run.virtual_time, pc::from_seconds(2));
}

}  // namespace
