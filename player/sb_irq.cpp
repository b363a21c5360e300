// The card's interrupt line: taking it over, giving it back, and the handler that keeps the
// DSP playing block after block.
#include "player/sb_driver.h"

#include "pc/ports.h"

namespace {

constexpr uint16_t kAcknowledgePort = 0x0E;
// After the first block the DSP is re-armed with the longest block it takes, 65536 bytes.
constexpr uint16_t kLongBlockMinusOne = 0xFFFF;

uint8_t irq_vector() {
    return uint8_t(pc::kIrqFirstVector + sb.irq);
}
uint8_t irq_bit() {
    return uint8_t(1u << sb.irq);
}

}  // namespace

void sb_hook_irq() {
    sb.saved_vector = pc::dos_get_vector(irq_vector());
    pc::dos_set_vector(irq_vector(), pc::register_handler(sb_interrupt));
    pc::cli();
    const uint8_t mask = pc::inb(pc::kPicMaskPort);
    sb.irq_was_masked = (mask & irq_bit()) != 0;
    pc::outb(pc::kPicMaskPort, uint8_t(mask & ~irq_bit()));
    pc::sti();
}

// A line that was enabled before the hook stays enabled: IRQ 2 is the cascade of the second
// interrupt controller, and the others may belong to another driver.
void sb_unhook_irq() {
    pc::cli();
    if (sb.irq_was_masked) {
        pc::outb(pc::kPicMaskPort, uint8_t(pc::inb(pc::kPicMaskPort) | irq_bit()));
    }
    pc::sti();
    pc::dos_set_vector(irq_vector(), sb.saved_vector);
}

void sb_interrupt() {
    pc::inb(sb.port + kAcknowledgePort);
    sb_send_block(kLongBlockMinusOne);
    ++sb.irq_count;
    pc::outb(pc::kPicCommandPort, pc::kPicEndOfInterrupt);
}
