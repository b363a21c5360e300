// Reshaping of captured pictures without blur: every output pixel is a copy of one source pixel.
#pragma once
#include "host/portable/rgb_image.h"

namespace host {

// The size a picture has on a 4:3 monitor at twice the width of mode 13h: 640 x 480.
inline constexpr int kFourThreeWidth = 640, kFourThreeHeight = 480;

// Nearest-neighbour scaling to `width` x `height`.
RgbImage scale_nearest(const RgbImage& source, int width, int height);

}  // namespace host
