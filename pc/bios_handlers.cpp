// The BIOS's own interrupt handlers and the vector table and data area it sets up at boot.
// The handlers run as program code does, through the program interface, so their port
// accesses cost time and a program that replaces a vector really replaces the handler.
#include "pc/machine_impl.h"
#include "pc/ports.h"
#include "pc/text_console.h"
#include "pc/vga_palette.h"

namespace pc {
namespace {

void iret_stub() {}

// IRQ 0: one more tick in the time-of-day count, end of interrupt, then the user hook 1Ch.
void timer_tick() {
    Machine::Impl& m = current_machine();
    poke16(bda::kTimerTicks, uint16_t(peek16(bda::kTimerTicks) + 1));
    if (peek16(bda::kTimerTicks) == 0) {
        poke16(bda::kTimerTicks + 2, uint16_t(peek16(bda::kTimerTicks + 2) + 1));
    }
    outb(kPicCommandPort, kPicEndOfInterrupt);
    m.call_vector(0x1C);
}

// IRQ 1: the scan code from port 60h and its character go into the keyboard ring; a full
// ring drops the key.
void keyboard_key() {
    Machine::Impl& m = current_machine();
    uint8_t scancode = inb(0x60);
    uint8_t ascii = m.keyboard.last_read().ascii;
    uint16_t tail = peek16(bda::kKeyboardTail);
    uint16_t next = uint16_t(tail + 2);
    if (next == bda::kKeyboardBufferEnd) {
        next = bda::kKeyboardBufferStart;
    }
    if (next != peek16(bda::kKeyboardHead)) {
        poke16({tail, kBiosDataSegment}, uint16_t(ascii | scancode << 8));
        poke16(bda::kKeyboardTail, next);
    }
    outb(kPicCommandPort, kPicEndOfInterrupt);
}

// IRQ 9 on the slave: the AT's BIOS acknowledges the slave and passes the interrupt on to the
// handler of IRQ 2, where cards of the PC's single controller were wired.
void redirect_irq9() {
    Machine::Impl& m = current_machine();
    outb(kPicSlaveCommandPort, kPicEndOfInterrupt);
    m.call_vector(0x0A);
}

void unexpected_master_irq() {
    outb(kPicCommandPort, kPicEndOfInterrupt);
}

void unexpected_slave_irq() {
    outb(kPicSlaveCommandPort, kPicEndOfInterrupt);
    outb(kPicCommandPort, kPicEndOfInterrupt);
}

}  // namespace

void install_bios(Machine::Impl& m) {
    auto address = [&m](Handler handler) {
        return m.handlers.address_of(handler, Machine::Impl::kBiosCodeSegment);
    };
    for (int i = 0; i < 256; ++i) {
        m.memory.write_far(ivt_entry(uint8_t(i)), address(iret_stub));
    }
    for (int i = 0x08; i < 0x10; ++i) {
        m.memory.write_far(ivt_entry(uint8_t(i)), address(unexpected_master_irq));
    }
    for (int i = 0x70; i < 0x78; ++i) {
        m.memory.write_far(ivt_entry(uint8_t(i)), address(unexpected_slave_irq));
    }
    m.memory.write_far(ivt_entry(0x08), address(timer_tick));
    m.memory.write_far(ivt_entry(0x09), address(keyboard_key));
    m.memory.write_far(ivt_entry(0x71), address(redirect_irq9));

    m.memory.write16(bda::kKeyboardHead, bda::kKeyboardBufferStart);
    m.memory.write16(bda::kKeyboardTail, bda::kKeyboardBufferStart);
    m.memory.write16(bda::kKeyboardBufferStartField, bda::kKeyboardBufferStart);
    m.memory.write16(bda::kKeyboardBufferEndField, bda::kKeyboardBufferEnd);
    m.memory[bda::kVideoMode.linear()] = 0x03;
    text_console_clear(m.memory);
    m.vga.dac() = standard_vga_palette();
}

}  // namespace pc
