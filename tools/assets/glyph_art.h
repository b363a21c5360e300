// The typewriter's glyph set: a chunky lower-case font of 7 by 5 letters in 9 by 6 cells and
// four small pictures, colour 0 and ink colour 3, in the order of intro/glyph_layout.h.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/assets/canvas.h"

std::vector<uint8_t> text_glyphs_bytes();

// Draws text in the small font onto a picture, each font pixel as a `scale` by `scale` block,
// ink in colour_for_row(row 0 to 5 * scale - 1) and the background left as it is; each character
// takes a cell 9 * scale pixels wide, its ink starting `scale` pixels in.
template <typename ColourForRow>
void draw_small_text(Canvas& canvas, int x, int y, std::string_view text,
                     ColourForRow colour_for_row, int scale = 1);

// The 5 rows of 7 columns of a small character's ink ('#' is ink), or nullptr for none.
const char* const* small_glyph_rows(char character);

template <typename ColourForRow>
void draw_small_text(Canvas& canvas, int x, int y, std::string_view text,
                     ColourForRow colour_for_row, int scale) {
    for (char c : text) {
        if (const char* const* rows = small_glyph_rows(c)) {
            for (int r = 0; r < 5 * scale; ++r) {
                for (int col = 0; col < 7 * scale; ++col) {
                    if (rows[r / scale][col / scale] == '#') {
                        canvas.set(x + scale + col, y + r, colour_for_row(r));
                    }
                }
            }
        }
        x += 9 * scale;
    }
}
