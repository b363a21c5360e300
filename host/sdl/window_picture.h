// The screen as the window shows it: the frame as 32-bit pixels (red, green and blue in bits
// 16-23, 8-15 and 0-7, SDL's XRGB8888), scaled to any size by nearest neighbour so that every
// pixel of the window keeps one of the frame's colours. A frame that looks as the one before
// did leaves the picture as it is, so that the window need not draw it again; otherwise the
// picture knows which of its pixels changed, so that a window that keeps what it showed
// needs to write only those again.
//
//     Picture picture;
//     if (picture.take(frame)) picture.scale(960, 720, pixels, pitch_pixels, true);
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

class Picture {
  public:
    // Takes the look of `frame`; false when it is the look the picture already has.
    bool take(const pc::Frame& frame);

    int width() const { return width_; }  // 0 before the first frame
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

    // Fills `width` x `height` pixels at `out`, rows `pitch_pixels` apart: each takes the
    // picture's pixel under its centre. With `changes_only` only the pixels that show what the
    // last take() changed are written; the others must hold the picture before it.
    void scale(int width, int height, uint32_t* out, size_t pitch_pixels,
               bool changes_only = false) const;

  private:
    static constexpr int kBlockPixels = 16;  // changes are kept by blocks of a row's columns
    bool take_graphics(const pc::Frame& frame);
    void resize(int width, int height);
    void set(int x, int y, uint32_t colour);

    // What decides the look: in mode 13h the indices and the DAC, in text mode the cells and
    // the cursor.
    std::vector<uint8_t> look_, next_look_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    // Per row, bit b set when the last take() changed a pixel of columns 16b to 16b + 15.
    std::vector<uint64_t> changed_;
};

}  // namespace host
