// Small helpers for the machine's tests: a machine whose bus costs are fine enough to time
// events to the nanosecond, and the PIT and DSP arithmetic written out independently.
#pragma once
#include "pc/machine.h"
#include "pc/program.h"

namespace pc_test {

// A poll loop pass on the fine machine: events are seen at most this late by a program that
// spins.
inline constexpr pc::Time kFineSpin = 10 * pc::kNanosecond;

inline pc::MachineConfig fine_config() {
    pc::MachineConfig config;
    config.costs.port = 1 * pc::kNanosecond;
    config.costs.spin = kFineSpin;
    config.costs.video_byte = 1 * pc::kNanosecond;
    config.costs.bios_call = 1 * pc::kNanosecond;
    config.costs.dos_call = 1 * pc::kNanosecond;
    return config;
}

// `count` periods of the 1,193,182 Hz PIT input clock, in picoseconds, rounded down.
inline pc::Time pit_counts(int64_t count) {
    return pc::Time(__int128(count) * 1'000'000'000'000 / 1'193'182);
}

inline void spin_until(pc::Machine& machine, pc::Time t) {
    while (machine.now() < t) {
        pc::spin();
    }
}

inline void forever() {
    for (;;) {
        pc::spin();
    }
}

// Card and DMA programming as a driver does it, by ports (card at 220h).
inline constexpr uint16_t kCard = 0x220;

inline void dsp_write(uint8_t value, uint16_t base = kCard) {
    while (pc::inb(uint16_t(base + 0x0C)) & 0x80) {
    }
    pc::outb(uint16_t(base + 0x0C), value);
}

inline uint8_t dsp_read(uint16_t base = kCard) {
    for (int i = 0; i < 65536 && !(pc::inb(uint16_t(base + 0x0E)) & 0x80); ++i) {
    }
    return pc::inb(uint16_t(base + 0x0A));
}

inline bool dsp_reset(uint16_t base = kCard) {
    pc::outb(uint16_t(base + 6), 1);
    pc::outb(uint16_t(base + 6), 0);
    return dsp_read(base) == 0xAA;
}

// Single transfers from memory to the device on `channel` over `bytes` at physical `address`.
inline void program_dma(uint8_t channel, uint32_t address, uint16_t bytes, bool auto_init) {
    static constexpr uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};
    const uint16_t address_port = uint16_t(channel * 2);
    pc::outb(0x0A, uint8_t(channel + 4));
    pc::outb(0x0C, 0);
    pc::outb(0x0B, uint8_t((auto_init ? 0x58 : 0x48) + channel));
    pc::outb(address_port, uint8_t(address));
    pc::outb(address_port, uint8_t(address >> 8));
    pc::outb(uint16_t(address_port + 1), uint8_t(bytes - 1));
    pc::outb(uint16_t(address_port + 1), uint8_t((bytes - 1) >> 8));
    pc::outb(kPagePorts[channel], uint8_t(address >> 16));
    pc::outb(0x0A, channel);
}

inline uint16_t dma_count(uint8_t channel) {
    pc::outb(0x0C, 0);
    const uint16_t port = uint16_t(channel * 2 + 1);
    return uint16_t(pc::inb(port) | pc::inb(port) << 8);
}

// 8-bit single-cycle output of `bytes` at 1,000,000 / (256 - time_constant) Hz.
inline void dsp_play(uint8_t time_constant, uint16_t bytes, uint16_t base = kCard) {
    dsp_write(0x40, base);
    dsp_write(time_constant, base);
    dsp_write(0x14, base);
    dsp_write(uint8_t(bytes - 1), base);
    dsp_write(uint8_t((bytes - 1) >> 8), base);
}

}  // namespace pc_test
