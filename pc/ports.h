// The standard PC's ports and bits that a DOS program drives directly: the master interrupt
// controller, the timer's channel 0 and the VGA's input status register.
//
//     pc::outb(pc::kPicCommandPort, pc::kPicEndOfInterrupt);   // at the end of a handler
//     while ((pc::inb(pc::kVgaInputStatus1) & pc::kVgaVerticalRetrace) == 0) {}
#pragma once
#include <cstdint>

namespace pc {

// 8259 master: a command byte of 20h acknowledges the interrupt in service; the mask register
// disables IRQ n with bit n set. IRQ n raises interrupt kIrqFirstVector + n.
inline constexpr uint16_t kPicCommandPort = 0x20;
inline constexpr uint16_t kPicMaskPort = 0x21;
inline constexpr uint8_t kPicEndOfInterrupt = 0x20;
inline constexpr uint8_t kIrqFirstVector = 0x08;
// The slave behind the master's IRQ 2, at the AT's ports.
inline constexpr uint16_t kPicSlaveCommandPort = 0xA0;
inline constexpr uint16_t kPicSlaveMaskPort = 0xA1;

// 8254: the control word port and channel 0's count port (low byte, then high byte).
inline constexpr uint16_t kPitControlPort = 0x43;
inline constexpr uint16_t kPitChannel0Port = 0x40;

// VGA input status register 1: bit 0 while the display is blanked (outside the visible dots
// and lines), bit 3 during the vertical retrace.
inline constexpr uint16_t kVgaInputStatus1 = 0x3DA;
inline constexpr uint8_t kVgaDisplayBlanked = 0x01;
inline constexpr uint8_t kVgaVerticalRetrace = 0x08;

}  // namespace pc
