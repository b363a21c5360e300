// Reads a PNG file back into an RgbImage, for tests that check what a capture wrote.
#pragma once
#include <png.h>

#include <optional>
#include <string>

#include "host/portable/rgb_image.h"

namespace host::testing {

inline std::optional<RgbImage> read_png(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace host::testing
