// Our own 8 x 16 font for text mode: one byte per row, bit 7 the leftmost dot. Codes 32 to 126
// are drawn; the others show a hollow box, except 0 and 255, which are blank.
#pragma once
#include <array>
#include <cstdint>

namespace host {

inline constexpr int kGlyphWidth = 8, kGlyphHeight = 16;
using Glyph = std::array<uint8_t, kGlyphHeight>;

const Glyph& glyph(uint8_t character);

}  // namespace host
