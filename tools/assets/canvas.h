// A picture being drawn: palette indices row by row, and its Image record (16-bit width,
// 16-bit height, then the pixels).
#pragma once
#include <cstdint>
#include <vector>

class Canvas {
  public:
    Canvas(int width, int height, uint8_t background);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint8_t at(int x, int y) const {
        return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    }
    // Drawing outside the canvas is ignored, so shapes may run over its edges.
    void set(int x, int y, uint8_t colour);
    void fill(int x0, int y0, int x1, int y1, uint8_t colour);  // inclusive corners

    std::vector<uint8_t> image_record() const;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};
