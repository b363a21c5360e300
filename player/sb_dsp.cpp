// Handshakes with the card's DSP and the commands that start and end a block of output.
#include "player/sb_driver.h"

namespace {

constexpr uint16_t kResetPort = 6;
constexpr uint16_t kReadDataPort = 0x0A;
constexpr uint16_t kWritePort = 0x0C;
constexpr uint16_t kReadStatusPort = 0x0E;
constexpr uint8_t kBusyBit = 0x80;
constexpr uint8_t kResetAnswer = 0xAA;

constexpr uint8_t kSetTimeConstant = 0x40;
constexpr uint8_t kSpeakerOn = 0xD1;
constexpr uint8_t kSpeakerOff = 0xD3;
constexpr uint8_t kSingleCycleOutput = 0x14;
constexpr uint8_t kSetBlockLength = 0x48;
constexpr uint8_t kHighSpeedOutput = 0x91;
constexpr uint16_t kFirstHighSpeedVersion = 0x0201;

[[nodiscard]] bool wait_for_data() {
    for (uint32_t poll = 0; poll < kSbPollLimit; ++poll) {
        if (pc::inb(sb.port + kReadStatusPort) & kBusyBit) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool sb_reset_dsp() {
    pc::outb(sb.port + kResetPort, 0x01);
    for (int delay = 0; delay < 4; ++delay) {
        pc::inb(sb.port + kResetPort);
    }
    pc::outb(sb.port + kResetPort, 0x00);
    if (!wait_for_data()) {
        return false;
    }
    return pc::inb(sb.port + kReadDataPort) == kResetAnswer;
}

// The data port is read also when the polls run out: the caller gets what it holds then (FFh
// with nothing at the port), as detection has already found the card by its reset answer.
uint8_t sb_read_dsp() {
    static_cast<void>(wait_for_data());
    return pc::inb(sb.port + kReadDataPort);
}

void sb_write_dsp(uint8_t byte) {
    for (uint32_t poll = 0; poll < kSbPollLimit; ++poll) {
        if (!(pc::inb(sb.port + kWritePort) & kBusyBit)) {
            break;
        }
    }
    pc::outb(sb.port + kWritePort, byte);
}

// The low byte of -(1,000,000 / rate_hz): 256 minus the sample period in microseconds while that
// period lies between 1 and 256.
uint8_t sb_time_constant(uint16_t rate_hz) {
    const uint32_t period_us = 1'000'000u / rate_hz;
    return uint8_t(0u - period_us);
}

void sb_send_block(uint16_t length_minus_one) {
    if (sb.dsp_version >= kFirstHighSpeedVersion) {
        sb_write_dsp(kSetBlockLength);
        sb_write_dsp(uint8_t(length_minus_one));
        sb_write_dsp(uint8_t(length_minus_one >> 8));
        sb_write_dsp(kHighSpeedOutput);
    } else {
        sb_write_dsp(kSingleCycleOutput);
        sb_write_dsp(uint8_t(length_minus_one));
        sb_write_dsp(uint8_t(length_minus_one >> 8));
    }
}

void sb_start_dsp() {
    sb_write_dsp(kSetTimeConstant);
    sb_write_dsp(sb_time_constant(sb.sample_rate_hz));
    sb_write_dsp(kSpeakerOn);
    sb_send_block(uint16_t(sb.buffer_length - 1));
}

// The reset is what ends a high-speed block early.
void sb_halt_dsp() {
    sb_reset_dsp();
    sb_write_dsp(kSpeakerOff);
}
