// The 256 colours a VGA BIOS loads into the DAC on a mode 13h set: 16 EGA colours, a grey ramp,
// nine rings of 24 hues, and black. Six-bit components, red, green, blue per entry.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

std::array<uint8_t, 768> standard_vga_palette();

}  // namespace pc
