// The Sound Blaster driver: finds the card by probing, streams one buffer to it endlessly and
// reports where the DMA controller is reading.
//
//     if (sb_detect()) {                 // port, DSP version, DMA channel and IRQ line found
//         sb_set_buffer(ring, 1024);     // the buffer must not cross a 64 KiB page
//         sb_start(22050);               // the card plays the buffer round and round
//         uint16_t at = sb_dma_position();
//         sb_stop();
//     }
//
// The driver talks to the card only through ports, the DMA and interrupt controllers and the
// DOS vector services. Its state is the one instance `sb`, kept with the program's run
// (pc/program_state.h).
#pragma once
#include <array>
#include <cstdint>

#include "pc/program.h"

struct SbDriver {
    uint16_t port = 0;            // DSP base port, 210h to 260h; 0 until a card is found
    uint8_t irq = 0;              // the card's IRQ line; its interrupt is 08h + irq
    uint8_t dma_channel = 0;      // the card's 8-bit DMA channel
    uint16_t dsp_version = 0;     // major in the high byte, minor in the low byte
    uint16_t sample_rate_hz = 0;  // Hz, from which the time constant is computed
    pc::FarPtr buffer;            // the transfer buffer
    uint16_t buffer_length = 0;
    uint16_t dma_address_port = 0;  // the channel's address register; its count is the next port
    uint16_t dma_page_port = 0;
    pc::FarPtr saved_vector;      // the handler of interrupt 08h + irq before sb_hook_irq
    bool irq_was_masked = false;  // the line's mask bit as sb_hook_irq found it
    uint16_t irq_count = 0;       // card interrupts served since the last test transfer began
};

extern constinit thread_local SbDriver sb;

inline constexpr std::array<uint16_t, 6> kSbBasePorts{0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
inline constexpr std::array<uint8_t, 3> kSbDmaCandidates{1, 3, 0};
inline constexpr std::array<uint8_t, 4> kSbIrqCandidates{7, 5, 3, 2};
inline constexpr std::array<uint16_t, 4> kSbDmaAddressPorts{0x00, 0x02, 0x04, 0x06};
inline constexpr std::array<uint16_t, 4> kSbDmaPagePorts{0x87, 0x83, 0x81, 0x82};

// Every DSP handshake and the wait for the test interrupt give up after this many polls.
inline constexpr uint32_t kSbPollLimit = 65536;

// Finds the card: base port, DSP version, then the first DMA channel and IRQ line on which a
// two-byte test sound raises the card's interrupt. On success the card is reset, speaker off.
bool sb_detect();
void sb_set_buffer(pc::FarPtr buffer, uint16_t buffer_length);
// Starts endless output of the buffer at `rate_hz`.
void sb_start(uint16_t rate_hz);
// Stops output and gives back the IRQ line and the DMA channel.
void sb_stop();
// Offset of the next buffer byte the DMA controller will read, 0 to buffer_length - 1.
uint16_t sb_dma_position();

// The steps the operations above are made of.
bool sb_reset_dsp();
uint8_t sb_read_dsp();
void sb_write_dsp(uint8_t byte);
bool sb_test_transfer();
uint8_t sb_time_constant(uint16_t rate_hz);
// Starts one block of 8-bit output: single-cycle below DSP 2.01, high-speed from 2.01 on.
void sb_send_block(uint16_t length_minus_one);
void sb_start_dsp();
void sb_halt_dsp();
void sb_mask_dma();
void sb_program_dma();
// Whether two successive count readings are close enough to trust the second.
bool sb_readings_agree(uint16_t previous, uint16_t current);
uint16_t sb_read_dma_count();
void sb_hook_irq();
void sb_unhook_irq();
void sb_interrupt();
