// Reshaping of captured pictures without blur: every output pixel is a copy of one source pixel.
#pragma once
#include "host/portable/rgb_image.h"

namespace host {

// The size of a picture shaped as a 4:3 monitor shows it: each pixel of mode 13h becomes 5 x 6
// pixels, the smallest whole numbers for its shape (1.2 times as tall as wide), so that every
// pixel keeps that one shape. Text mode's 640 x 400 dots become 2.5 x 3 pixels: its columns
// are two and three pixels wide in turn.
inline constexpr int kFourThreeWidth = 1600, kFourThreeHeight = 1200;

// Nearest-neighbour scaling to `width` x `height`.
RgbImage scale_nearest(const RgbImage& source, int width, int height);

}  // namespace host
