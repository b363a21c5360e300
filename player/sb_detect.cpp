// Finding the card without configuration: the base port by its reset answer, then the DMA
// channel and IRQ line by a two-byte test sound that must raise the card's interrupt.
#include "player/sb_driver.h"

namespace {

constexpr uint8_t kGetVersion = 0xE1;
constexpr uint16_t kTestRate = 8000;
constexpr uint16_t kTestLength = 2;

// The test sound: two zero bytes in the program's own data, where the DMA controller reads.
pc::FarPtr test_buffer() {
    return {0, pc::image_area("sb.test_buffer", kTestLength)};
}

bool find_base_port() {
    for (uint16_t port : kSbBasePorts) {
        sb.port = port;
        if (sb_reset_dsp()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool sb_test_transfer() {
    sb.dma_address_port = kSbDmaAddressPorts[sb.dma_channel];
    sb.dma_page_port = kSbDmaPagePorts[sb.dma_channel];
    sb_set_buffer(test_buffer(), kTestLength);
    sb.irq_count = 0;
    sb_start(kTestRate);
    for (uint32_t poll = 0; poll < kSbPollLimit && sb.irq_count == 0; ++poll) {
        pc::spin();
    }
    sb_stop();
    return sb.irq_count != 0;
}

bool sb_detect() {
    if (!find_base_port()) {
        return false;
    }
    sb_write_dsp(kGetVersion);
    const uint8_t major = sb_read_dsp();
    const uint8_t minor = sb_read_dsp();
    sb.dsp_version = uint16_t(major << 8 | minor);
    for (uint8_t dma_channel : kSbDmaCandidates) {
        for (uint8_t irq : kSbIrqCandidates) {
            sb.dma_channel = dma_channel;
            sb.irq = irq;
            if (sb_test_transfer()) {
                return true;
            }
        }
    }
    return false;
}
