/*
 * Encodes a picture into PNG bytes in memory: libpng compresses row after row and hands its output
 * to a callback that appends it to a vector. The call either returns the whole stream or an error.
 */
#include "host/output/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace host {
namespace {

void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

base::Result<std::vector<uint8_t>> encode_png(const RgbImage& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports its errors by a jump back here; only C frames lie in between.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return base::Error{"the PNG encoder failed"};
    }
    png_set_write_fn(png, &out, append_to_vector, nullptr);
    // 8 is the depth of one channel, so each row passed below must hold 3 * width bytes.
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixel(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace host
