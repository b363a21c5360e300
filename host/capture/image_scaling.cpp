/*
 * Maps each output pixel back to a source pixel by integer division.
 */
#include "host/capture/image_scaling.h"

#include <algorithm>

namespace host {

RgbImage scale_nearest(const RgbImage& source, int width, int height) {
    RgbImage scaled(width, height);
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps the index below the source size: from 640 to 1600 columns, x = 0 to
        // 4 reads columns 0, 0, 0, 1, 1.
        int source_y = int(int64_t(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            int source_x = int(int64_t(x) * source.width / width);
            std::copy_n(source.pixel(source_x, source_y), 3, scaled.pixel(x, y));
        }
    }
    return scaled;
}

}  // namespace host
