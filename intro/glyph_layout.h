// How the glyph set is laid out in `text_glyphs`: which character each glyph draws, in the order
// the glyphs are stored, and each glyph's size. The asset builder writes the glyphs in this
// order and the typewriter finds them by it, so the two can never disagree.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

struct GlyphShape {
    char character;  // '\0' for the blank glyph that every unsupported character shows
    uint8_t width;
    uint8_t height;
};

// The blank glyph, the 41 small characters, then the four pictures.
inline constexpr std::string_view kGlyphSmallCharacters =
    "()0123456789abcdefghijklmnopqrstuvwxyz+.-";
inline constexpr uint8_t kGlyphCellWidth = 9;
inline constexpr uint8_t kGlyphSmallHeight = 6;
inline constexpr std::array<GlyphShape, 4> kGlyphPictures{{
    {'H', 9, 9},
    {'A', 10, 9},
    {'S', 9, 10},
    {'*', 9, 10},
}};
inline constexpr std::size_t kGlyphCount = 1 + kGlyphSmallCharacters.size() + kGlyphPictures.size();

constexpr std::array<GlyphShape, kGlyphCount> glyph_shapes() {
    std::array<GlyphShape, kGlyphCount> shapes{};
    shapes[0] = {'\0', kGlyphCellWidth, kGlyphSmallHeight};
    for (std::size_t i = 0; i < kGlyphSmallCharacters.size(); ++i) {
        shapes[1 + i] = {kGlyphSmallCharacters[i], kGlyphCellWidth, kGlyphSmallHeight};
    }
    for (std::size_t i = 0; i < kGlyphPictures.size(); ++i) {
        shapes[1 + kGlyphSmallCharacters.size() + i] = kGlyphPictures[i];
    }
    return shapes;
}

// Byte offset of each glyph's Image record in `text_glyphs`.
constexpr std::array<uint16_t, kGlyphCount> glyph_offsets() {
    std::array<uint16_t, kGlyphCount> offsets{};
    uint16_t at = 0;
    const auto shapes = glyph_shapes();
    for (std::size_t i = 0; i < kGlyphCount; ++i) {
        offsets[i] = at;
        at = uint16_t(at + 4 + shapes[i].width * shapes[i].height);
    }
    return offsets;
}

inline constexpr uint16_t kGlyphSetBytes = [] {
    const auto shapes = glyph_shapes();
    return uint16_t(glyph_offsets()[kGlyphCount - 1] + 4 +
                    shapes[kGlyphCount - 1].width * shapes[kGlyphCount - 1].height);
}();
static_assert(kGlyphCount == 46 && kGlyphSetBytes == 2803);
