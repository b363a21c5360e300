#include <gtest/gtest.h>

#include <vector>

#include "pc/dma.h"
#include "pc/memory.h"
#include "tests/pc/test_machine.h"

namespace {

// Channel 1 over `bytes` at physical `address`, written through the ports as a driver does.
void program(pc::Dma& dma, uint32_t address, uint16_t bytes, uint8_t mode) {
    dma.write(0x0A, 5);
    dma.write(0x0C, 0);
    dma.write(0x0B, mode);
    dma.write(0x02, uint8_t(address));
    dma.write(0x02, uint8_t(address >> 8));
    dma.write(0x03, uint8_t(bytes - 1));
    dma.write(0x03, uint8_t((bytes - 1) >> 8));
    dma.write(0x83, uint8_t(address >> 16));
    dma.write(0x0A, 1);
}

std::vector<int> take(pc::Dma& dma, const pc::Memory& memory, int n) {
    std::vector<int> bytes;
    for (int i = 0; i < n; ++i) {
        std::optional<uint8_t> b = dma.transfer(1, memory);
        bytes.push_back(b ? *b : -1);
    }
    return bytes;
}

TEST(Dma, ChannelsAreMaskedAtPowerOn) {
    pc::Dma dma;
    pc::Memory memory;
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(dma.masked(c));
    }
    EXPECT_FALSE(dma.transfer(1, memory).has_value());
}

// The flip-flop alternates low and high bytes across reads and writes until 0Ch clears it.
TEST(Dma, FlipFlopOrdersTheBytes) {
    pc::Dma dma;
    dma.write(0x0C, 0);
    dma.write(0x02, 0x34);
    dma.write(0x02, 0x12);
    dma.write(0x0C, 0);
    EXPECT_EQ(dma.read(0x02), 0x34);
    EXPECT_EQ(dma.read(0x02), 0x12);
    dma.write(0x02, 0xCD);  // the flip-flop is back at the low byte
    dma.write(0x0C, 0);
    dma.write(0x02, 0xAB);  // cleared again: low byte once more
    dma.write(0x02, 0x56);
    dma.write(0x0C, 0);
    EXPECT_EQ(dma.read(0x02), 0xAB);
    EXPECT_EQ(dma.read(0x02), 0x56);
}

// Count N - 1 gives N bytes; at the terminal count auto-initialise starts over.
TEST(Dma, AutoInitialiseReloadsAtTerminalCount) {
    pc::Dma dma;
    pc::Memory memory;
    for (int i = 0; i < 4; ++i) {
        memory[0x20000 + i] = uint8_t(10 + i);
    }
    program(dma, 0x20000, 4, 0x59);
    EXPECT_EQ(take(dma, memory, 6), (std::vector<int>{10, 11, 12, 13, 10, 11}));
    EXPECT_FALSE(dma.masked(1));
    EXPECT_EQ(dma.read(0x08) & 0x02, 0x02);  // terminal count reached
    EXPECT_EQ(dma.read(0x08) & 0x02, 0x00);  // and cleared by the read
}

TEST(Dma, SingleModeMasksItselfAtTerminalCount) {
    pc::Dma dma;
    pc::Memory memory;
    for (int i = 0; i < 4; ++i) {
        memory[0x20000 + i] = uint8_t(10 + i);
    }
    program(dma, 0x20000, 3, 0x49);
    EXPECT_EQ(take(dma, memory, 5), (std::vector<int>{10, 11, 12, -1, -1}));
    EXPECT_TRUE(dma.masked(1));
    dma.write(0x0C, 0);
    EXPECT_EQ(dma.read(0x03) | dma.read(0x03) << 8, 0xFFFF);  // rolled from 0
}

// The address wraps inside its 64 KiB page: the page register is not incremented.
TEST(Dma, AddressWrapsInsideItsPage) {
    pc::Dma dma;
    pc::Memory memory;
    memory[0x1FFFE] = 1;
    memory[0x1FFFF] = 2;
    memory[0x10000] = 3;
    memory[0x20000] = 99;
    program(dma, 0x1FFFE, 3, 0x59);
    EXPECT_EQ(take(dma, memory, 3), (std::vector<int>{1, 2, 3}));
}

// While the card plays, the count reads back N - 1 minus the bytes taken so far.
TEST(Dma, CountReadsBackWhileTransferring) {
    pc::Machine machine;
    std::vector<uint16_t> counts;
    machine.run([&] {
        ASSERT_TRUE(pc_test::dsp_reset());
        pc_test::program_dma(1, 0x30000, 1024, true);
        pc_test::dsp_play(156, 2000);  // 100 us a byte
        const pc::Time started = machine.now();
        for (int k : {0, 1, 500, 1023, 1024, 1030}) {
            pc_test::spin_until(
                machine, started + pc::Time{k} * 100 * pc::kMicrosecond + 50 * pc::kMicrosecond);
            counts.push_back(pc_test::dma_count(1));
        }
    });
    EXPECT_EQ(counts, (std::vector<uint16_t>{1023, 1022, 523, 0, 1023, 1017}));
}

}  // namespace
