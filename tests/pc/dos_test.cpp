/*
 * Checks the DOS services by running small programs on a simulated machine and looking at what
 * they leave in its memory and report. Results are captured by reference and can still be checked
 * after run returns. Memory is handed out in 16-byte paragraphs, so a segment times 16 is a
 * physical address. The arena for blocks begins where the program image ends, so its size depends
 * on both configured sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/pc/test_machine.h"

namespace {

// 640 KiB leaves a large arena; 300 KiB leaves less than the program image plus 3,303
// paragraphs, and a machine smaller than the image has no arena at all.
struct AllocationCase {
    uint32_t memory_kb;
    bool module_block_fits;
};

class DosAllocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(DosAllocation, FailsWhenMemoryIsShort) {
    pc::MachineConfig config;
    config.memory_kb = GetParam().memory_kb;
    pc::Machine machine(config);
    std::optional<uint16_t> block;
    machine.run([&] { block = pc::dos_allocate(3303); });
    EXPECT_EQ(block.has_value(), GetParam().module_block_fits);
    EXPECT_EQ(machine.report().blocks_allocated, block ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DosAllocation,
                         ::testing::Values(AllocationCase{640, true}, AllocationCase{300, false},
                                           AllocationCase{64, false}));

// With all of real-mode memory and a small image, the arena runs from the image's end to the
// last paragraph a segment reaches; the largest block is exactly what the machine says.
TEST(Dos, AllOfRealModeMemoryReachesSegmentFFFF) {
    pc::MachineConfig config;
    config.memory_kb = pc::kRealModeMemoryKb;
    config.image_kb = 65;
    const uint32_t largest = pc::largest_dos_block_bytes(config);
    // The 65 KiB image takes 0x1040 paragraphs and ends at segment 0x1840. One paragraph in front
    // of the block is not part of it, hence the - 1 and a block at 0x1841. That leaves 0xE7BE
    // paragraphs, and a request for 0xE7BF must fail.
    EXPECT_EQ(largest, (0xFFFFu - 0x1840u - 1) * 16);
    pc::Machine machine(config);
    std::optional<uint16_t> too_large, block;
    machine.run([&] {
        too_large = pc::dos_allocate(uint16_t(largest / 16 + 1));
        block = pc::dos_allocate(uint16_t(largest / 16));
    });
    EXPECT_FALSE(too_large);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, 0x1841);
    EXPECT_EQ(pc::largest_dos_block_bytes(pc::MachineConfig{}), (0xA000u - 0x4800u - 1) * 16);
}

TEST(Dos, BlocksDoNotOverlapAndReleasedSpaceIsReused) {
    pc::Machine machine;
    std::optional<uint16_t> a, b, c;
    bool released = false, released_twice = true, released_unknown = true;
    machine.run([&] {
        a = pc::dos_allocate(100);
        b = pc::dos_allocate(100);
        // A release needs the exact segment of a live block: a second release fails, and so does a
        // segment inside b. The request for 50 then lands in the gap a left, so b and c make the
        // two blocks reported.
        released = pc::dos_release(*a);
        released_twice = pc::dos_release(*a);
        released_unknown = pc::dos_release(uint16_t(*b + 1));
        c = pc::dos_allocate(50);
    });
    ASSERT_TRUE(a && b && c);
    EXPECT_GE(*b, *a + 100);
    EXPECT_TRUE(released);
    EXPECT_FALSE(released_twice);
    EXPECT_FALSE(released_unknown);
    EXPECT_EQ(*c, *a);
    EXPECT_EQ(machine.report().blocks_allocated, 2u);
}

// The whole arena can be taken in one block; one paragraph more cannot.
TEST(Dos, LargestBlockIsTheWholeArena) {
    pc::Machine machine;
    std::optional<uint16_t> too_big, whole;
    machine.run([&] {
        // Counting down makes the first size that succeeds the largest one. The extra request
        // follows while that block is still held, so it fails if nothing is left over.
        for (uint32_t p = 0xA000; p > 0 && !whole; --p) {
            whole = pc::dos_allocate(uint16_t(p));
            if (whole) {
                too_big = pc::dos_allocate(1);
            }
        }
    });
    ASSERT_TRUE(whole);
    EXPECT_FALSE(too_big);
    EXPECT_GE(*whole, 0x0800);  // above the system area
}

TEST(Dos, VectorSavedReplacedAndRestored) {
    pc::Machine machine;
    pc::FarPtr saved, replaced;
    std::vector<uint8_t> changed_while_hooked;
    machine.run([&] {
        saved = pc::dos_get_vector(0x0F);
        pc::dos_set_vector(0x0F, pc::register_handler([] { pc::outb(0x20, 0x20); }));
        replaced = pc::dos_get_vector(0x0F);
        // Taken while the new handler is in place. The report lists vectors that differ now, not
        // ones ever written, so putting the saved pointer back empties the list.
        changed_while_hooked = machine.report().vectors_changed;
        pc::dos_set_vector(0x0F, saved);
    });
    EXPECT_NE(saved, replaced);
    EXPECT_EQ(changed_while_hooked, std::vector<uint8_t>{0x0F});
    EXPECT_TRUE(machine.report().vectors_changed.empty());
}

TEST(Dos, WriteGoesToTextScreenAndSink) {
    pc::Machine machine;
    std::string sunk;
    machine.on_text_output([&](std::string_view text) { sunk += text; });
    machine.run([] {
        pc::dos_write("This program requires Microsoft Windows.");
        pc::dos_write(".. Bullshit!\r\n");
        pc::dos_write("x");
    });
    EXPECT_EQ(sunk, "This program requires Microsoft Windows... Bullshit!\r\nx");
    auto memory = machine.memory();
    std::string row0;
    for (int c = 0; c < 52; ++c) {
        row0 += char(memory[0xB8000 + c * 2]);
    }
    EXPECT_EQ(row0, "This program requires Microsoft Windows... Bullshit!");
    // A text row is 80 cells of a character and an attribute byte, 160 bytes in all. The sink
    // receives the carriage return and line feed as they are, while the screen moves to row 1.
    EXPECT_EQ(memory[0xB8000 + 160], 'x');
    EXPECT_EQ(memory[0xB8000 + 161], 0x07);
    EXPECT_EQ(memory[0xB8000 + 162], ' ');
}

// Twenty-six lines scroll the first one off the top.
TEST(Dos, WriteScrollsAtTheBottom) {
    pc::Machine machine;
    machine.run([] {
        // The screen has 25 rows, so 'y' is written on the last one. The line feed after it
        // scrolls 'a' away, and the one after 'z' scrolls 'b' away, leaving 'c' on top, 'z' on row
        // 23 and row 24 blank.
        for (char c = 'a'; c <= 'z'; ++c) {
            pc::dos_write(std::string(1, c) + "\r\n");
        }
    });
    auto memory = machine.memory();
    EXPECT_EQ(memory[0xB8000], 'c');
    EXPECT_EQ(memory[0xB8000 + 23 * 160], 'z');
    EXPECT_EQ(memory[0xB8000 + 24 * 160], ' ');
}

// Column 80 wraps to the next line; a backspace moves back without erasing.
TEST(Dos, WriteWrapsLongLinesAndBacksUp) {
    pc::Machine machine;
    // After 80 dashes 'a' and 'b' take columns 0 and 1 of row 1. The backspace returns to column
    // 1, where 'c' replaces 'b' and leaves the cursor at column 2.
    machine.run([] { pc::dos_write(std::string(80, '-') + "ab\bc"); });
    auto memory = machine.memory();
    EXPECT_EQ(memory[0xB8000 + 79 * 2], '-');
    EXPECT_EQ(memory[0xB8000 + 160], 'a');
    EXPECT_EQ(memory[0xB8000 + 162], 'c');
    EXPECT_EQ(memory[0x450], 2);  // cursor column
    EXPECT_EQ(memory[0x451], 1);  // cursor row
}

TEST(Dos, CalendarCountsFromTheConfiguredBootTime) {
    pc::MachineConfig config;
    config.calendar_at_boot = 1'000'000;
    pc::Machine machine(config);
    uint32_t at_start = 0, later = 0;
    machine.run([&] {
        at_start = pc::dos_calendar_seconds();
        pc_test::spin_until(machine, pc::from_seconds(2.5));
        later = pc::dos_calendar_seconds();
    });
    EXPECT_EQ(at_start, 1'000'000u);
    // The count is in whole seconds, so 2.5 s adds 2.
    EXPECT_EQ(later, 1'000'002u);
}

TEST(ProgramImage, AreasAreStableAlignedAndInitialised) {
    pc::Machine machine;
    uint16_t a = 0, b = 0, a_again = 0;
    std::optional<uint16_t> block;
    const uint8_t data[3] = {1, 2, 3};
    machine.run([&] {
        a = pc::image_area("a", 17, data);
        b = pc::image_area("b", 10);
        // Asking again by the same name returns the area already made, and needs no data. Bytes
        // past the three given read as 0, and a DOS block lies above the areas.
        a_again = pc::image_area("a", 17);
        block = pc::dos_allocate(1);
    });
    EXPECT_EQ(a, a_again);
    EXPECT_GE(b, a + 2);  // 17 bytes take two paragraphs
    auto memory = machine.memory();
    EXPECT_EQ(memory[a * 16u + 2], 3);
    EXPECT_EQ(memory[a * 16u + 3], 0);
    ASSERT_TRUE(block);
    EXPECT_GT(*block, b);
}

}  // namespace
