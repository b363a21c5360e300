// The BIOS video services of int 10h that programs call: mode set, default palette loading,
// and the DAC.
#include "pc/machine_impl.h"
#include "pc/text_console.h"
#include "pc/vga_palette.h"

namespace pc {
namespace {

constexpr uint8_t kNoDefaultPalette = 0x08;  // bit of the video flags at 0040:0089

Machine::Impl& bios_call() {
    Machine::Impl& m = current_machine();
    m.bus(m.costs.bios_call);
    return m;
}

}  // namespace

// Modes 13h and 03h; a request for any other mode is ignored, as a BIOS that lacks it does.
void bios_set_mode(uint8_t mode) {
    Machine::Impl& m = bios_call();
    if (mode == 0x13) {
        std::fill_n(m.memory.data() + kFrameBuffer, kFrameBufferBytes, uint8_t(0));
        if (!(m.memory[bda::kVideoFlags.linear()] & kNoDefaultPalette)) {
            m.vga.dac() = standard_vga_palette();
        }
    } else if (mode == 0x03) {
        text_console_clear(m.memory);
    } else {
        return;
    }
    m.vga.set_mode(mode);
    m.memory[bda::kVideoMode.linear()] = mode;
}

void bios_default_palette_loading(bool enable) {
    Machine::Impl& m = bios_call();
    uint8_t& flags = m.memory[bda::kVideoFlags.linear()];
    flags = enable ? uint8_t(flags & ~kNoDefaultPalette) : uint8_t(flags | kNoDefaultPalette);
}

void bios_set_dac(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
    bios_call().vga.set_dac(entry, r, g, b);
}

// The entries follow one another as the DAC's own index does, wrapping from 255 to 0.
void bios_set_dac_block(uint16_t first, uint16_t count, FarPtr triples) {
    Machine::Impl& m = bios_call();
    for (uint32_t i = 0; i < count; ++i) {
        FarPtr at = triples + uint16_t(i * 3);
        for (uint16_t c = 0; c < 3; ++c) {
            m.check_memory((at + c).linear(), 1, "had the BIOS read");
        }
        m.vga.set_dac(uint8_t(first + i), m.memory[at.linear()], m.memory[(at + 1).linear()],
                      m.memory[(at + 2).linear()]);
    }
}

}  // namespace pc
