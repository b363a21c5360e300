// The first 8237 DMA controller, channels 0 to 3, with the page registers that give each
// channel address bits 16-19. Ports: 00h-07h address and count (through the byte flip-flop),
// 08h status, 0Ah single mask, 0Bh mode, 0Ch flip-flop clear, 0Dh master clear, 0Eh clear
// masks, 0Fh all masks; pages at 87h, 83h, 81h, 82h. All channels are masked at power-on.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace pc {

class Memory;

class Dma {
  public:
    static bool owns(uint16_t port);
    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    // One transfer for a device's request: the byte at the channel's current address, or
    // nothing while the channel is masked. The count holds N - 1 for N bytes; the terminal
    // count is its roll from 0 to FFFFh, where auto-initialise reloads the base registers and
    // otherwise the channel masks itself. The address wraps inside the 64 KiB page.
    std::optional<uint8_t> transfer(int channel, const Memory& memory);

    bool masked(int channel) const { return channels_[size_t(channel)].masked; }

  private:
    struct Channel {
        uint16_t base_address = 0, base_count = 0;
        uint16_t address = 0, count = 0;
        uint8_t page = 0;
        uint8_t mode = 0;
        bool masked = true;
    };
    static int channel_of_page_port(uint16_t port);
    uint8_t read_byte_of(uint16_t value);
    uint16_t write_byte_of(uint16_t value, uint8_t byte);

    std::array<Channel, 4> channels_{};
    bool high_byte_next_ = false;  // the flip-flop
    uint8_t status_ = 0;           // terminal count bits 0-3, cleared by reading
};

}  // namespace pc
