// A machine for the screen's tests: runs a piece of program (the graphics library fresh at the
// machine's first run) and reads the frame buffer and the DAC as the program left them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace screen_test {

inline constexpr uint32_t kFrameBuffer = 0xA0000;

class ScreenMachine {
  public:
    explicit ScreenMachine(const pc::MachineConfig& config = {}) : machine_(config) {}

    // Runs `program` to its end; a fault fails the test that called it.
    void run(const std::function<void()>& program) {
        const pc::RunResult result = machine_.run(program);
        fault_ = result.fault;
    }
    const std::string& fault() const { return fault_; }

    uint8_t pixel(int x, int y) { return machine_.memory()[kFrameBuffer + uint32_t(y * 320 + x)]; }
    void set_pixel(int x, int y, uint8_t colour) {
        machine_.memory()[kFrameBuffer + uint32_t(y * 320 + x)] = colour;
    }
    std::span<uint8_t> frame_buffer() { return machine_.memory().subspan(kFrameBuffer, 64000); }
    pc::Machine& machine() { return machine_; }

  private:
    pc::Machine machine_;
    std::string fault_;
};

// Inside a program: the DAC's 6-bit components of one entry, read back through 3C7h and 3C9h.
inline std::array<uint8_t, 3> read_dac(uint8_t entry) {
    pc::outb(0x3C7, entry);
    const uint8_t r = pc::inb(0x3C9);
    const uint8_t g = pc::inb(0x3C9);
    const uint8_t b = pc::inb(0x3C9);
    return {r, g, b};
}

// Inside a program: an Image record of the given size placed in the program's image, pixel
// (x, y) taken from `colour_at`.
template <typename ColourAt>
pc::FarPtr place_image(const std::string& name, uint16_t width, uint16_t height,
                       ColourAt colour_at) {
    std::vector<uint8_t> record{uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                                uint8_t(height >> 8)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            record.push_back(uint8_t(colour_at(x, y)));
        }
    }
    return {0, pc::image_area(name, uint32_t(record.size()), record)};
}

}  // namespace screen_test
