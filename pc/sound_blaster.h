// The Sound Blaster card's DSP at base+6 (reset), +0Ah (read data), +0Ch (write command and
// status), +0Eh (data available; reading it acknowledges the card's interrupt). It answers
// E1h (version), 40h (time constant), D1h/D3h (speaker), 14h (single-cycle 8-bit block) and,
// from version 2.01 on, 48h and 91h (high-speed block, during which it takes no commands).
// While a block plays it takes one byte per sample period from its DMA channel, passes it to
// the audio sink and, after the block's last byte, raises its IRQ.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "pc/machine.h"

namespace pc {

class Dma;
class Memory;
class Pic;

class SoundBlaster {
  public:
    static constexpr Time kResetDelay = 20 * kMicrosecond;  // until AAh can be read
    static constexpr Time kWriteBusy = 2 * kMicrosecond;    // after each byte written

    using AudioSink = std::function<void(const AudioChunk&)>;
    SoundBlaster(const SoundBlasterConfig& config, Dma& dma, const Memory& memory, Pic& pic,
                 int pic_line, const AudioSink& sink);

    bool owns(uint16_t port) const { return uint16_t(port - config_.port) < 0x10; }
    uint8_t read(Time now, uint16_t port);
    void write(Time now, uint16_t port, uint8_t value);

    Time next_event() const { return playing_ ? next_byte_ : kNever; }
    void event_passed();  // takes the byte due at `next_event()`

    void flush_audio();  // hands the bytes taken so far to the sink
    bool speaker_on() const { return speaker_; }
    uint64_t bytes_played() const { return bytes_played_; }

  private:
    void reset_asserted();
    void command_byte(Time now, uint8_t value);
    void start_block(Time now, uint32_t bytes, bool high_speed);
    void take_byte(uint8_t byte, Time at);

    SoundBlasterConfig config_;
    Dma& dma_;
    const Memory& memory_;
    Pic& pic_;
    int pic_line_;
    const AudioSink& sink_;

    bool reset_high_ = false;
    std::deque<uint8_t> output_;
    Time output_ready_ = 0;  // bytes in `output_` are readable from this time on
    uint8_t last_read_ = 0xFF;
    Time busy_until_ = 0;

    uint8_t command_ = 0;
    int parameters_left_ = 0;
    uint8_t parameters_[2] = {};
    int parameters_taken_ = 0;

    uint8_t time_constant_ = 0;
    bool speaker_ = false;
    uint16_t high_speed_length_ = 0x07FF;

    bool playing_ = false;
    bool high_speed_ = false;
    uint32_t bytes_left_ = 0;
    Time period_ = 0;
    Time next_byte_ = kNever;
    uint64_t bytes_played_ = 0;

    std::vector<uint8_t> chunk_;
    Time chunk_first_ = 0;
    Time chunk_period_ = 0;
};

}  // namespace pc
