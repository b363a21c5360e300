// The processor part of the program interface: ports, the interrupt flag, poll loops and
// handler addresses.
#include "pc/machine_impl.h"

namespace pc {
namespace {

constexpr uint16_t kInterruptFlag = 0x0200;
constexpr uint16_t kReservedFlag = 0x0002;  // always reads 1 on x86

}  // namespace

uint8_t inb(uint16_t port) {
    Machine::Impl& m = current_machine();
    // The cost is charged before the port is read, so the value reflects the devices after that
    // time has passed.
    m.bus(m.costs.port);
    uint8_t value = m.port_in(port);
    if (m.port_sink) {
        m.port_sink({m.now, port, value, false});
    }
    m.deliver_pending();
    return value;
}

void outb(uint16_t port, uint8_t value) {
    Machine::Impl& m = current_machine();
    m.bus(m.costs.port);
    m.port_out(port, value);
    if (m.port_sink) {
        m.port_sink({m.now, port, value, true});
    }
    // The write itself can let an interrupt through, as an end of interrupt or a cleared mask bit
    // does, so delivery is tried again after it.
    m.deliver_pending();
}

void cli() {
    current_machine().interrupt_flag = false;
}

void sti() {
    Machine::Impl& m = current_machine();
    m.interrupt_flag = true;
    m.deliver_pending();
}

bool interrupts_enabled() {
    return current_machine().interrupt_flag;
}

uint16_t save_flags() {
    return uint16_t(kReservedFlag | (current_machine().interrupt_flag ? kInterruptFlag : 0));
}

void restore_flags(uint16_t flags) {
    Machine::Impl& m = current_machine();
    // Only bit 9 of the word is used. A save_flags, cli, restore_flags sequence thus leaves
    // interrupts off if they were off before, which lets such sections nest.
    m.interrupt_flag = (flags & kInterruptFlag) != 0;
    m.deliver_pending();
}

void spin() {
    Machine::Impl& m = current_machine();
    m.bus(m.costs.spin);
}

FarPtr register_handler(Handler handler) {
    return current_machine().handlers.address_of(handler, Machine::Impl::kProgramCodeSegment);
}

}  // namespace pc
