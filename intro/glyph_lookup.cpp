#include <array>

#include "intro/assets.h"
#include "intro/glyph_layout.h"
#include "intro/typewriter.h"

namespace {

constexpr char kFirstMapped = '(';
constexpr char kLastMapped = 'z';
constexpr std::size_t kTableSize = kLastMapped - kFirstMapped + 1;

// Glyph offsets indexed by character code from '(' to 'z'; the gaps hold the blank glyph.
constexpr std::array<uint16_t, kTableSize> kGlyphTable = [] {
    std::array<uint16_t, kTableSize> table{};
    const auto shapes = glyph_shapes();
    const auto offsets = glyph_offsets();
    table.fill(offsets[0]);
    for (std::size_t i = 1; i < kGlyphCount; ++i) {
        table[std::size_t(shapes[i].character - kFirstMapped)] = offsets[i];
    }
    return table;
}();

static_assert(kTableSize == 83);

}  // namespace

// Exact codes, no case folding: only 'A', 'H' and 'S' among the capitals have glyphs (three
// pictures), and bytes from 128 up, taken as signed, fall below the table like other blanks.
pc::FarPtr text_glyph_for(char character) {
    const auto code = int8_t(character);
    uint16_t offset = glyph_offsets()[0];
    if (code >= kFirstMapped && code <= kLastMapped) {
        offset = kGlyphTable[std::size_t(code - kFirstMapped)];
    }
    return text_glyphs() + offset;
}
