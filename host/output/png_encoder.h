// PNG encoding of captured pictures (8-bit RGB, no interlace).
#pragma once
#include <cstdint>
#include <vector>

#include "host/portable/rgb_image.h"

namespace host {

// Empty when libpng fails (it only can for want of memory).
std::vector<uint8_t> encode_png(const RgbImage& image);

}  // namespace host
