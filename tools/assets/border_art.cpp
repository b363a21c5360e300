/*
 * Builds the border animation as one run of bytes from a single hand-drawn picture. Each frame is
 * a rotated copy of that picture, drawn on a fresh Canvas, turned into an Image record and padded
 * to a fixed stride, so frame k starts at k * kBorderFrameStride.
 */
#include "tools/assets/border_art.h"

#include <array>

#include "intro/assets.h"
#include "tools/assets/canvas.h"

namespace {

constexpr int kWidth = 13;
constexpr int kHeight = 15;

// A dark edge column, then a blue chevron ribbon crossed by a purple one.
constexpr std::array<std::array<uint8_t, kWidth>, kHeight> kFrame0{{
    {2, 21, 20, 19, 19, 21, 29, 25, 26, 27, 27, 30, 21},
    {2, 21, 20, 19, 18, 18, 21, 29, 26, 27, 28, 28, 30},
    {2, 21, 20, 19, 18, 17, 17, 21, 29, 27, 28, 29, 30},
    {2, 21, 20, 19, 18, 17, 16, 16, 21, 29, 28, 29, 30},
    {2, 21, 20, 19, 18, 17, 16, 17, 17, 21, 29, 29, 30},
    {2, 30, 21, 19, 18, 17, 16, 17, 18, 18, 21, 29, 30},
    {2, 30, 30, 21, 18, 17, 16, 17, 18, 19, 19, 21, 30},
    {2, 30, 29, 30, 21, 17, 16, 17, 18, 19, 20, 20, 21},
    {2, 30, 28, 28, 30, 21, 16, 17, 18, 19, 20, 20, 21},
    {2, 30, 28, 27, 27, 30, 21, 17, 18, 19, 20, 20, 21},
    {2, 30, 28, 27, 26, 26, 30, 21, 18, 19, 20, 20, 21},
    {2, 21, 29, 27, 26, 25, 25, 30, 21, 19, 20, 20, 21},
    {2, 21, 21, 29, 26, 25, 24, 24, 30, 21, 20, 20, 21},
    {2, 21, 20, 21, 29, 25, 24, 25, 25, 30, 21, 20, 21},
    {2, 21, 20, 20, 21, 29, 24, 25, 26, 26, 30, 21, 21},
}};

}  // namespace

std::vector<uint8_t> intro_border_frames_bytes() {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < kBorderFrameCount; ++k) {
        Canvas frame(kWidth, kHeight, 0);
        for (int r = 0; r < kHeight; ++r) {
            // Adding kHeight keeps the index from going negative: in frame 1, row 0 takes source
            // row (0 - 1 + 15) % 15 = 14, so the bottom row wraps to the top.
            const auto& source = kFrame0[std::size_t((r - k + kHeight) % kHeight)];
            for (int x = 0; x < kWidth; ++x) {
                frame.set(x, r, source[std::size_t(x)]);
            }
        }
        const std::vector<uint8_t> record = frame.image_record();
        bytes.insert(bytes.end(), record.begin(), record.end());
        // A record is 4 + 13 * 15 = 199 bytes; zeros fill the rest of its stride.
        bytes.resize(std::size_t(k + 1) * kBorderFrameStride, 0);
    }
    return bytes;
}
