/*
 * Stores a picture as one row-by-row array, clips drawing to its bounds and writes it out behind a
 * four-byte size header.
 */
#include "tools/assets/canvas.h"

#include <algorithm>

Canvas::Canvas(int width, int height, uint8_t background)
    : width_(width), height_(height), pixels_(std::size_t(width * height), background) {}

void Canvas::set(int x, int y, uint8_t colour) {
    if (inside(x, y)) {
        pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = colour;
    }
}

void Canvas::fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            set(x, y, colour);
        }
    }
}

// Sizes go low byte first: a width of 320 is stored as 64, 1. Anything above 16 bits would be
// lost.
std::vector<uint8_t> Canvas::image_record() const {
    std::vector<uint8_t> record(4 + pixels_.size());
    record[0] = uint8_t(width_);
    record[1] = uint8_t(width_ >> 8);
    record[2] = uint8_t(height_);
    record[3] = uint8_t(height_ >> 8);
    std::copy(pixels_.begin(), pixels_.end(), record.begin() + 4);
    return record;
}
