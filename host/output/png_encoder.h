// PNG encoding of captured pictures (8-bit RGB, no interlace).
#pragma once
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "host/portable/rgb_image.h"

namespace host {

// Fails only when libpng does, for want of memory.
base::Result<std::vector<uint8_t>> encode_png(const RgbImage& image);

}  // namespace host
