// Where the picture goes in a window of any size: the largest 4:3 rectangle that fits, centred,
// with black bars on the other sides.
#pragma once

namespace host {

struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

Rectangle letterbox(int window_width, int window_height);

// The same, narrowed to a whole multiple of `picture_width` where one fits, and its height then
// follows the width at 4:3, so that sharp scaling draws every column of the picture equally wide
// (the web page's canvas).
Rectangle sharp_letterbox(int window_width, int window_height, int picture_width);

}  // namespace host
