#include <gtest/gtest.h>

#include "pc/pic.h"

namespace {

TEST(PicRegisters, InServiceLineBlocksItselfAndLowerLinesOnly) {
    pc::Pic pic(0x08, 0x00);
    pic.raise(3);
    pic.raise(1);
    EXPECT_EQ(pic.pending(), 1);
    pic.acknowledge(1);
    EXPECT_EQ(pic.pending(), -1);  // 3 waits behind 1 in service
    pic.raise(0);
    EXPECT_EQ(pic.pending(), 0);
    pic.write(false, 0x20);  // non-specific EOI ends 1, the highest in service
    EXPECT_EQ(pic.isr(), 0x00);
    EXPECT_EQ(pic.pending(), 0);
}

TEST(PicRegisters, SpecificEndOfInterruptClearsThatLine) {
    pc::Pic pic(0x08, 0x00);
    pic.raise(2);
    pic.acknowledge(2);
    pic.raise(5);
    pic.acknowledge(5);
    pic.write(false, 0x65);
    EXPECT_EQ(pic.isr(), 0x04);
}

// Edge-triggered: a line that stays high requests once; falling before the acknowledge
// withdraws the request.
TEST(PicRegisters, EdgesRequestAndFallingLinesWithdraw) {
    pc::Pic pic(0x08, 0x00);
    pic.raise(4);
    pic.lower(4);
    EXPECT_EQ(pic.pending(), -1);
    pic.raise(4);
    pic.acknowledge(4);
    pic.write(false, 0x20);
    pic.raise(4);  // still high: no new edge
    EXPECT_EQ(pic.pending(), -1);
}

TEST(PicRegisters, CommandPortReadsIrrOrIsrAsOcw3Selects) {
    pc::Pic pic(0x08, 0xFF);
    pic.raise(6);
    pic.raise(2);
    pic.acknowledge(2);
    EXPECT_EQ(pic.read(false), 0x40);  // IRR by default
    pic.write(false, 0x0B);
    EXPECT_EQ(pic.read(false), 0x04);
    pic.write(false, 0x0A);
    EXPECT_EQ(pic.read(false), 0x40);
    EXPECT_EQ(pic.read(true), 0xFF);
}

TEST(PicRegisters, InitialisationSetsTheVectorBaseThenDataWritesTheMask) {
    pc::Pic pic(0x08, 0xF8);
    pic.write(false, 0x11);  // ICW1: cascaded, ICW4 follows
    pic.write(true, 0x50);   // ICW2: vector base
    pic.write(true, 0x04);   // ICW3
    pic.write(true, 0x01);   // ICW4
    EXPECT_EQ(pic.vector(3), 0x53);
    EXPECT_EQ(pic.imr(), 0x00);
    pic.write(true, 0xFE);
    EXPECT_EQ(pic.imr(), 0xFE);
}

}  // namespace
