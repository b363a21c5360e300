// The terminal screen as a grid of cells, drawn whole and then written in place: every row
// from its first column with its styles, so nothing ever wraps or scrolls.
//
//     Canvas canvas(width, height);
//     canvas.put(0, 0, "title", Style::kBold);
//     std::cout << canvas.render(colour);
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dsmplay {

enum class Style : uint8_t {
    kPlain,
    kBold,
    kDim,
    kCurrent,  // the pattern's current row
    kLow,      // a meter's first, middle and last steps
    kMiddle,
    kHigh,
    kMuted,
    kInstrument,
    kVolume,
    kEffect,
    kKey,
    kPaused,
};

class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Writes `text`, one byte a cell (ASCII), from `column` on, cut at the right edge; gives
    // the column after it. Rows and columns outside the canvas take nothing.
    int put(int row, int column, std::string_view text, Style style = Style::kPlain);
    // One cell holding `glyph`, a character of any length in UTF-8 that shows one cell wide.
    int put_glyph(int row, int column, std::string_view glyph, Style style = Style::kPlain);
    // Gives the cells of a row from `first` to before `end` a style, keeping their glyphs (the
    // current row's highlight).
    void restyle(int row, int first, int end, Style style);

    std::string row_text(int row) const;  // the glyphs alone
    // Escape sequences that draw the whole canvas from the terminal's top left corner, with
    // colours or, without `colour`, only bold and reverse.
    std::string render(bool colour) const;

  private:
    struct Cell {
        std::string glyph = " ";
        Style style = Style::kPlain;
    };
    Cell* cell(int row, int column);

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

}  // namespace dsmplay
