/*
 * Keeps the controller's registers as port accesses see them and gives out one memory byte per
 * device request. A write loads a base register and its current copy together; transfer moves only
 * the current pair and returns to the base pair when auto-initialise is set. All channels share
 * one flip-flop, so a program must know its state, usually by writing 0Ch, before it loads a
 * 16-bit register.
 */
#include "pc/dma.h"

#include "pc/memory.h"

namespace pc {

int Dma::channel_of_page_port(uint16_t port) {
    switch (port) {
        case 0x87:
            return 0;
        case 0x83:
            return 1;
        case 0x81:
            return 2;
        case 0x82:
            return 3;
        default:
            return -1;
    }
}

bool Dma::owns(uint16_t port) {
    return port <= 0x0F || channel_of_page_port(port) >= 0;
}

uint8_t Dma::read_byte_of(uint16_t value) {
    bool high = high_byte_next_;
    high_byte_next_ = !high_byte_next_;
    return high ? uint8_t(value >> 8) : uint8_t(value);
}

// Replaces one half of the value and flips the flip-flop: with 1234h and byte ABh the low turn
// gives 12ABh, the high turn AB34h.
uint16_t Dma::write_byte_of(uint16_t value, uint8_t byte) {
    bool high = high_byte_next_;
    high_byte_next_ = !high_byte_next_;
    return high ? uint16_t((value & 0x00FF) | byte << 8) : uint16_t((value & 0xFF00) | byte);
}

uint8_t Dma::read(uint16_t port) {
    if (int page_channel = channel_of_page_port(port); page_channel >= 0) {
        return channels_[size_t(page_channel)].page;
    }
    if (port < 8) {
        Channel& c = channels_[port / 2];
        return read_byte_of(port % 2 ? c.count : c.address);
    }
    if (port == 0x08) {
        uint8_t status = status_;
        status_ = 0;
        return status;
    }
    return 0xFF;
}

void Dma::write(uint16_t port, uint8_t value) {
    if (int page_channel = channel_of_page_port(port); page_channel >= 0) {
        // Four bits are kept, so page and address together never pass FFFFFh.
        channels_[size_t(page_channel)].page = value & 0x0F;
        return;
    }
    if (port < 8) {
        Channel& c = channels_[port / 2];
        if (port % 2) {
            // The byte is merged into the base, not the current value, so even a half-finished
            // load undoes what transfers have counted.
            c.base_count = c.count = write_byte_of(c.base_count, value);
        } else {
            c.base_address = c.address = write_byte_of(c.base_address, value);
        }
        return;
    }
    switch (port) {
        case 0x0A:
            channels_[value & 3].masked = (value & 4) != 0;
            break;
        case 0x0B:
            channels_[value & 3].mode = value;
            break;
        case 0x0C:
            high_byte_next_ = false;
            break;
        case 0x0D:  // master clear
            for (Channel& c : channels_) {
                c.masked = true;
            }
            high_byte_next_ = false;
            status_ = 0;
            break;
        case 0x0E:
            for (Channel& c : channels_) {
                c.masked = false;
            }
            break;
        case 0x0F:
            for (int i = 0; i < 4; ++i) {
                channels_[size_t(i)].masked = (value >> i) & 1;
            }
            break;
        default:
            break;
    }
}

std::optional<uint8_t> Dma::transfer(int channel, const Memory& memory) {
    Channel& c = channels_[size_t(channel)];
    if (c.masked) {
        return std::nullopt;
    }
    // The page never takes a carry: page 2 at FFFFh reads 2FFFFh, and the next address is 20000h.
    uint8_t byte = memory[uint32_t(c.page) << 16 | c.address];
    bool decrement = (c.mode & 0x20) != 0;
    c.address = uint16_t(decrement ? c.address - 1 : c.address + 1);
    // Tested before the count drops, so a count of 2 gives three bytes, at counts 2, 1 and 0.
    bool terminal = c.count == 0;
    c.count = uint16_t(c.count - 1);
    if (terminal) {
        status_ |= uint8_t(1u << channel);
        if (c.mode & 0x10) {
            c.address = c.base_address;
            c.count = c.base_count;
        } else {
            c.masked = true;
        }
    }
    return byte;
}

}  // namespace pc
