// A picture as the host shows or stores it: rows of 8-bit red, green, blue triples, top first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3) {}

    uint8_t* pixel(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    }
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

}  // namespace host
