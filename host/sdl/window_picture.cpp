/*
 * Converts the machine's frames to 32-bit pixels and scales them into the window. take() keeps a
 * copy of what decides a frame's look, reports false when the new frame matches it, and otherwise
 * converts through set(), which records the changed blocks. scale() reads those records, which
 * cover the last conversion only: with changes_only, each converted frame must be scaled before
 * the next is taken, or changes are lost.
 */
#include "host/sdl/window_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/portable/frame_renderer.h"

namespace host {
namespace {

constexpr uint32_t xrgb(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

// The picture coordinate under the centre of coordinate `at` of `target` in all.
int source_of(int at, int target, int source) {
    // Doubling keeps the half-pixel centre in integers. From 320 to 960, column 2 gives 5 * 320 /
    // 1920 = 0 and column 3 gives 7 * 320 / 1920 = 1; the last, 959, gives 319, so the result
    // stays below source.
    return int((int64_t(2) * at + 1) * source / (int64_t(2) * target));
}

}  // namespace

bool Picture::take(const pc::Frame& frame) {
    if (frame.mode == 0x13) {
        return take_graphics(frame);
    }
    next_look_.assign(1, frame.mode);
    next_look_.insert(next_look_.end(), frame.text.begin(), frame.text.end());
    // Whether the cursor is lit is part of the look, so a blink alone counts as a new picture.
    next_look_.insert(next_look_.end(), {frame.cursor_column, frame.cursor_row,
                                         uint8_t(text_cursor_lit(frame) ? 1 : 0)});
    if (next_look_ == look_) {
        return false;
    }
    look_.swap(next_look_);
    const RgbImage text = render_frame(frame);
    resize(text.width, text.height);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* rgb = text.pixel(0, y);
        for (int x = 0; x < width_; ++x, rgb += 3) {
            set(x, y, xrgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return true;
}

// Mode 13h: only the rows whose indices changed are converted again, unless the DAC did.
bool Picture::take_graphics(const pc::Frame& frame) {
    constexpr size_t kPixels = size_t(kGraphicsWidth) * kGraphicsHeight;
    const bool same_mode = look_.size() == 1 + kPixels + frame.dac.size() && look_[0] == 0x13;
    const bool same_dac =
        same_mode && std::equal(frame.dac.begin(), frame.dac.end(), &look_[1 + kPixels]);
    if (!same_mode) {
        // This sizes look_ and sets its mode byte; the other filled bytes are never compared, as
        // same_dac is false here and every row is converted.
        look_.assign(1 + kPixels + frame.dac.size(), 0x13);
    }
    std::array<uint32_t, 256> palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = xrgb(dac_to_8bit(frame.dac[3 * i]), dac_to_8bit(frame.dac[3 * i + 1]),
                          dac_to_8bit(frame.dac[3 * i + 2]));
    }
    resize(kGraphicsWidth, kGraphicsHeight);
    bool changed = !same_mode || !same_dac;
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const uint8_t* indices = &frame.pixels[size_t(y) * kGraphicsWidth];
        uint8_t* seen = &look_[1 + size_t(y) * kGraphicsWidth];
        if (same_dac && std::memcmp(indices, seen, kGraphicsWidth) == 0) {
            continue;
        }
        std::memcpy(seen, indices, kGraphicsWidth);
        for (int x = 0; x < kGraphicsWidth; ++x) {
            set(x, y, palette[indices[x]]);
        }
        changed = true;
    }
    std::copy(frame.dac.begin(), frame.dac.end(), &look_[1 + kPixels]);
    return changed;
}

// A new size starts with every pixel changed; the same size with none.
void Picture::resize(int width, int height) {
    const bool resized = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    if (resized) {
        pixels_.assign(size_t(width) * size_t(height), 0);
    }
    changed_.assign(size_t(height), resized ? ~uint64_t{0} : 0);
}

void Picture::set(int x, int y, uint32_t colour) {
    uint32_t& pixel = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    if (pixel == colour) {
        return;
    }
    pixel = colour;
    // One word holds 64 blocks of 16 columns, so a picture can be at most 1024 wide. Column 35
    // sets bit 2.
    changed_[size_t(y)] |= uint64_t{1} << (x / kBlockPixels);
}

void Picture::scale(int width, int height, uint32_t* out, size_t pitch_pixels,
                    bool changes_only) const {
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[size_t(x)] = source_of(x, width, width_);
    }
    // The window's columns from the one that shows picture column `first` on.
    auto column_at = [&](int first) {
        // The search relies on columns ascending, as source_of makes them. From 320 to 960, block
        // 1 starts at picture column 16, first shown at window column 48; a column past the
        // picture gives the window's width.
        return int(std::lower_bound(columns.begin(), columns.end(), first) - columns.begin());
    };
    for (int y = 0, built_row = -1; y < height; ++y, out += pitch_pixels) {
        const int row = source_of(y, height, height_);
        const uint64_t blocks = changes_only ? changed_[size_t(row)] : ~uint64_t{0};
        const uint32_t* from = &pixels_[size_t(row) * size_t(width_)];
        // Window rows that show the same picture row share its changed blocks, so the row above
        // already holds these stretches.
        const bool copy = row == built_row;  // of the window row above
        built_row = row;
        // Runs of changed blocks, each written as one stretch of the window's row.
        for (int block = 0; block * kBlockPixels < width_; ++block) {
            if ((blocks >> block & 1) == 0) {
                continue;
            }
            int end = block + 1;
            while (end * kBlockPixels < width_ && (blocks >> end & 1) != 0) {
                ++end;
            }
            const int from_x = column_at(block * kBlockPixels);
            const int to_x = column_at(end * kBlockPixels);
            if (copy) {
                std::memcpy(out + from_x, out - pitch_pixels + from_x,
                            size_t(to_x - from_x) * sizeof *out);
            } else {
                for (int x = from_x; x < to_x; ++x) {
                    out[x] = from[columns[size_t(x)]];
                }
            }
            // Block `end` is unchanged or past the picture, so the loop's own increment may step
            // over it.
            block = end;
        }
    }
}

}  // namespace host
