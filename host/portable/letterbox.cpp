/*
 * Fits a 4:3 picture into a window in integer arithmetic, widened to 64 bits before multiplying so
 * that large sizes cannot overflow.
 */
#include "host/portable/letterbox.h"

#include <cstdint>

namespace host {
namespace {

Rectangle centred(int window_width, int window_height, int width, int height) {
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace

Rectangle letterbox(int window_width, int window_height) {
    // Compare width * 3 with height * 4 so that no rounding decides which side gets bars.
    int width = window_width, height = window_height;
    // A 1920 x 1080 window compares 5760 with 4320, so the width shrinks to 1440.
    if (int64_t(width) * 3 > int64_t(height) * 4) {
        width = int(int64_t(height) * 4 / 3);
    } else {
        height = int(int64_t(width) * 3 / 4);
    }
    return centred(window_width, window_height, width, height);
}

Rectangle sharp_letterbox(int window_width, int window_height, int picture_width) {
    int width = letterbox(window_width, window_height).width;
    // For a picture 320 wide, 1440 becomes 1280, with height 960; a width below the picture's is
    // left as it is.
    if (picture_width > 0 && width >= picture_width) {
        width -= width % picture_width;
    }
    return centred(window_width, window_height, width, int(int64_t(width) * 3 / 4));
}

}  // namespace host
