/*
 * Models the DSP as a state machine driven by port accesses and timed events. Writes to the
 * command port pass through command_byte(), which collects parameters and then sets a value or
 * starts a block. While a block plays, event_passed() must be called once for each time
 * next_event() gives; each call moves at most one byte from DMA into the pending chunk. A chunk
 * goes to the sink when it is full or a byte does not follow on from it, so the last partial one
 * waits for flush_audio().
 */
#include "pc/sound_blaster.h"

#include "pc/dma.h"
#include "pc/pic.h"

namespace pc {
namespace {

constexpr size_t kChunkBytes = 4096;

// A period of 100 microseconds is 10^8 ps, and 10^15 / 10^8 gives 10,000,000 mHz, or 10 kHz. The
// shortest period, 1 microsecond, gives 10^9, which still fits 32 bits.
uint32_t rate_millihertz(Time period) {
    return uint32_t(kSecond * 1000 / period);
}

}  // namespace

SoundBlaster::SoundBlaster(const SoundBlasterConfig& config, Dma& dma, const Memory& memory,
                           Pic& pic, int pic_line, const AudioSink& sink)
    : config_(config), dma_(dma), memory_(memory), pic_(pic), pic_line_(pic_line), sink_(sink) {}

uint8_t SoundBlaster::read(Time now, uint16_t port) {
    const bool available = !output_.empty() && now >= output_ready_;
    switch (port - config_.port) {
        case 0x0A:
            if (available) {
                last_read_ = output_.front();
                output_.pop_front();
            }
            // With nothing ready, the port repeats the last byte read.
            return last_read_;
        case 0x0C:
            return uint8_t(0x7F | (now < busy_until_ ? 0x80 : 0));
        case 0x0E:
            pic_.lower(pic_line_);
            return uint8_t(0x7F | (available ? 0x80 : 0));
        default:
            return 0xFF;
    }
}

void SoundBlaster::write(Time now, uint16_t port, uint8_t value) {
    switch (port - config_.port) {
        case 0x06:
            if (value & 1) {
                // Only the rising edge resets; writing 1 again while the line is high changes
                // nothing. The falling edge then queues the ready byte.
                if (!reset_high_) {
                    reset_asserted();
                }
                reset_high_ = true;
            } else if (reset_high_) {
                reset_high_ = false;
                output_.assign(1, 0xAA);
                output_ready_ = now + kResetDelay;
            }
            break;
        case 0x0C:
            busy_until_ = now + kWriteBusy;
            // A byte written during reset or a high-speed block is dropped, yet it still extends
            // the busy time above.
            if (!reset_high_ && !(playing_ && high_speed_)) {
                command_byte(now, value);
            }
            break;
        default:
            break;
    }
}

// Stops the block without raising its interrupt and abandons a half-received command. The time
// constant, the high-speed length and audio already taken are kept.
void SoundBlaster::reset_asserted() {
    playing_ = false;
    high_speed_ = false;
    next_byte_ = kNever;
    pic_.lower(pic_line_);
    if (config_.version < 0x0400) {
        speaker_ = false;
    }
    output_.clear();
    parameters_left_ = 0;
}

void SoundBlaster::command_byte(Time now, uint8_t value) {
    if (parameters_left_ > 0) {
        parameters_[parameters_taken_++] = value;
        if (--parameters_left_ > 0) {
            return;
        }
        // Low byte first: FFh then 07h gives 07FFh. After a one-parameter command the second byte
        // is left over from earlier, but that case does not use the length.
        const uint16_t length = uint16_t(parameters_[0] | parameters_[1] << 8);
        switch (command_) {
            case 0x40:
                time_constant_ = parameters_[0];
                break;
            case 0x14:
                // The length is sent as the byte count less one, so 0 plays one byte and FFFFh
                // plays 65536.
                start_block(now, length + 1u, false);
                break;
            case 0x48:
                high_speed_length_ = length;
                break;
            default:
                break;
        }
        return;
    }
    const bool high_speed_capable = config_.version >= 0x0201;
    command_ = value;
    parameters_taken_ = 0;
    switch (value) {
        case 0xE1:
            output_.push_back(uint8_t(config_.version >> 8));
            output_.push_back(uint8_t(config_.version));
            break;
        case 0x40:
            parameters_left_ = 1;
            break;
        case 0xD1:
            speaker_ = true;
            break;
        case 0xD3:
            speaker_ = false;
            break;
        case 0x14:
            parameters_left_ = 2;
            break;
        case 0x48:
            if (high_speed_capable) {
                parameters_left_ = 2;
            }
            break;
        case 0x91:
            if (high_speed_capable) {
                start_block(now, high_speed_length_ + 1u, true);
            }
            break;
        default:
            break;
    }
}

// Byte k of the block is taken one sample period after byte k - 1, the first one period after
// the command; a masked channel makes the DSP wait a period and try again.
void SoundBlaster::start_block(Time now, uint32_t bytes, bool high_speed) {
    playing_ = true;
    high_speed_ = high_speed;
    bytes_left_ = bytes;
    // A time constant of 156 gives 100 microseconds per byte; 255 gives the shortest period, 1
    // microsecond. The period is fixed here, so a new constant takes effect from the next block.
    period_ = (256 - Time(time_constant_)) * kMicrosecond;
    next_byte_ = now + period_;
}

void SoundBlaster::event_passed() {
    const Time at = next_byte_;
    // Moved on before the transfer, so that the early return below leaves a retry scheduled; `at`
    // keeps the time this byte was due.
    next_byte_ += period_;
    std::optional<uint8_t> byte = dma_.transfer(config_.dma, memory_);
    if (!byte) {
        return;
    }
    take_byte(*byte, at);
    if (--bytes_left_ == 0) {
        playing_ = false;
        high_speed_ = false;
        next_byte_ = kNever;
        pic_.raise(pic_line_);
    }
}

void SoundBlaster::take_byte(uint8_t byte, Time at) {
    ++bytes_played_;
    // A chunk stores only its first time and its period, so its bytes must be evenly spaced. With
    // 3 bytes from time 1000 at period 100, only a byte at 1300 continues it; a masked period or a
    // new rate starts another.
    const bool continues = !chunk_.empty() && chunk_period_ == period_ &&
                           at == chunk_first_ + Time(chunk_.size()) * period_;
    if (!continues || chunk_.size() >= kChunkBytes) {
        flush_audio();
    }
    if (chunk_.empty()) {
        chunk_first_ = at;
        chunk_period_ = period_;
    }
    chunk_.push_back(byte);
}

void SoundBlaster::flush_audio() {
    if (chunk_.empty()) {
        return;
    }
    if (sink_) {
        sink_(AudioChunk{chunk_, chunk_first_, rate_millihertz(chunk_period_)});
    }
    chunk_.clear();
}

}  // namespace pc
