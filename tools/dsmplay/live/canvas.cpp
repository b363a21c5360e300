/*
 * Holds a screen as a row-by-row array of cells and turns it into one string of terminal escape
 * sequences. Drawing calls go through a bounds-checked cell lookup, so they may run off any edge
 * without harm. Nothing is kept about earlier output, so each render writes every cell again.
 */
#include "tools/dsmplay/live/canvas.h"

#include <algorithm>

namespace dsmplay {
namespace {

// The SGR parameters of each style, with colour and without.
std::string_view attributes(Style style, bool colour) {
    switch (style) {
        case Style::kPlain:
            return "";
        case Style::kBold:
            return "1";
        case Style::kDim:
            // Without colour this matches plain text, so render sees no change of style and writes
            // no sequence between the two.
            return colour ? "2" : "";
        case Style::kCurrent:
            return colour ? "1;7" : "7";
        case Style::kLow:
            return colour ? "32" : "";
        case Style::kMiddle:
            return colour ? "33" : "";
        case Style::kHigh:
            return colour ? "31" : "";
        case Style::kMuted:
            return colour ? "1;31" : "1";
        case Style::kInstrument:
            return colour ? "36" : "";
        case Style::kVolume:
            return colour ? "32" : "";
        case Style::kEffect:
            return colour ? "35" : "";
        case Style::kKey:
            return colour ? "1;36" : "1";
        case Style::kPaused:
            return colour ? "1;33" : "1";
    }
    return "";
}

}  // namespace

// Negative sizes become 0 before the multiplication, where a cast to size_t would make them huge.
// The cell count reads width_ and height_, so those members must stay declared before cells_.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(size_t(width_) * size_t(height_)) {}

Canvas::Cell* Canvas::cell(int row, int column) {
    if (row < 0 || row >= height_ || column < 0 || column >= width_) {
        return nullptr;
    }
    // In an 80-column canvas, row 2, column 5 is cell 165.
    return &cells_[size_t(row) * size_t(width_) + size_t(column)];
}

int Canvas::put(int row, int column, std::string_view text, Style style) {
    for (const char c : text) {
        column = put_glyph(row, column, std::string_view(&c, 1), style);
    }
    return column;
}

int Canvas::put_glyph(int row, int column, std::string_view glyph, Style style) {
    if (Cell* target = cell(row, column)) {
        target->glyph = glyph;
        target->style = style;
    }
    // Advances even when nothing was stored: "abcd" put at column 78 of 80 keeps "ab" and returns
    // 82.
    return column + 1;
}

void Canvas::restyle(int row, int first, int end, Style style) {
    for (int column = first; column < end; ++column) {
        if (Cell* target = cell(row, column)) {
            target->style = style;
        }
    }
}

std::string Canvas::row_text(int row) const {
    std::string text;
    for (int column = 0; column < width_; ++column) {
        // The row is not checked here, so it must lie within the canvas.
        text += cells_[size_t(row) * size_t(width_) + size_t(column)].glyph;
    }
    return text;
}

std::string Canvas::render(bool colour) const {
    std::string out;
    for (int row = 0; row < height_; ++row) {
        // Terminal rows count from 1. The reset matches the empty `shown` that each row starts
        // with.
        out += "\x1b[" + std::to_string(row + 1) + ";1H\x1b[0m";
        std::string_view shown;
        for (int column = 0; column < width_; ++column) {
            const Cell& c = cells_[size_t(row) * size_t(width_) + size_t(column)];
            const std::string_view wanted = attributes(c.style, colour);
            if (wanted != shown) {
                // The leading 0 clears the old attributes, which would otherwise add up: muted to
                // low gives "0;32", dropping the bold.
                out += "\x1b[0";
                if (!wanted.empty()) {
                    out += ';';
                    out += wanted;
                }
                out += 'm';
                shown = wanted;
            }
            out += c.glyph;
        }
    }
    out += "\x1b[0m";
    return out;
}

}  // namespace dsmplay
