// Programming the 8237 DMA controller for the card's channel and reading where it stands.
#include "player/sb_driver.h"

namespace {

constexpr uint16_t kSingleMaskPort = 0x0A;
constexpr uint16_t kModePort = 0x0B;
constexpr uint16_t kFlipFlopPort = 0x0C;
constexpr uint8_t kMaskBit = 0x04;
// Single transfer, address increment, auto-initialise, memory to the card.
constexpr uint8_t kAutoInitReadMode = 0x58;
// Two readings further apart than this were torn by a carry between their byte reads, or
// straddle the controller's return to the buffer's start.
constexpr int16_t kStableReadSpread = 16;

uint16_t read_count_port() {
    const uint8_t low = pc::inb(sb.dma_address_port + 1);
    const uint8_t high = pc::inb(sb.dma_address_port + 1);
    return uint16_t(low | (high << 8));
}

}  // namespace

void sb_mask_dma() {
    pc::outb(kSingleMaskPort, uint8_t(sb.dma_channel + kMaskBit));
}

void sb_program_dma() {
    const uint32_t physical = sb.buffer.linear();
    const uint16_t address = uint16_t(physical);
    const uint8_t page = uint8_t(physical >> 16);
    const uint16_t count = uint16_t(sb.buffer_length - 1);
    sb_mask_dma();
    pc::outb(kFlipFlopPort, 0x00);
    pc::outb(kModePort, uint8_t(kAutoInitReadMode + sb.dma_channel));
    pc::outb(sb.dma_address_port, uint8_t(address));
    pc::outb(sb.dma_address_port, uint8_t(address >> 8));
    pc::outb(sb.dma_address_port + 1, uint8_t(count));
    pc::outb(sb.dma_address_port + 1, uint8_t(count >> 8));
    pc::outb(sb.dma_page_port, page);
    pc::outb(kSingleMaskPort, sb.dma_channel);
}

bool sb_readings_agree(uint16_t previous, uint16_t current) {
    const int16_t spread = int16_t(uint16_t(previous - current));
    return spread <= kStableReadSpread && spread >= -kStableReadSpread;
}

// Reads the count until two readings in a row agree.
uint16_t sb_read_dma_count() {
    pc::outb(kFlipFlopPort, 0x00);
    uint16_t previous = read_count_port();
    uint16_t current = read_count_port();
    while (!sb_readings_agree(previous, current)) {
        previous = current;
        current = read_count_port();
    }
    return current;
}

uint16_t sb_dma_position() {
    return uint16_t(sb.buffer_length - 1 - sb_read_dma_count());
}
