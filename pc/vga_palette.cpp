#include "pc/vga_palette.h"

#include <cstddef>

namespace pc {
namespace {

constexpr uint8_t kEga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};

constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Levels v0 to v4 of the nine hue rings, from entry 32 on.
constexpr uint8_t kRingLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

// Hue i of a ring, blue -> magenta -> red -> yellow -> green -> cyan: one component climbs
// from v0 to v4 or falls from v3 to v1 while the other two stay at v0 and v4.
void ring_entry(const uint8_t (&v)[5], int i, uint8_t* rgb) {
    const uint8_t lo = v[0], hi = v[4];
    uint8_t r, g, b;
    if (i <= 4) {
        r = v[i], g = lo, b = hi;
    } else if (i <= 7) {
        r = hi, g = lo, b = v[8 - i];
    } else if (i <= 12) {
        r = hi, g = v[i - 8], b = lo;
    } else if (i <= 15) {
        r = v[16 - i], g = hi, b = lo;
    } else if (i <= 20) {
        r = lo, g = hi, b = v[i - 16];
    } else {
        r = lo, g = v[24 - i], b = hi;
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
}

}  // namespace

std::array<uint8_t, 768> standard_vga_palette() {
    std::array<uint8_t, 768> dac{};
    for (int e = 0; e < 16; ++e) {
        for (int c = 0; c < 3; ++c) {
            dac[size_t(e) * 3 + size_t(c)] = kEga[e][c];
        }
    }
    for (int e = 0; e < 16; ++e) {
        for (int c = 0; c < 3; ++c) {
            dac[size_t(16 + e) * 3 + size_t(c)] = kGreys[e];
        }
    }
    for (int ring = 0; ring < 9; ++ring) {
        for (int i = 0; i < 24; ++i) {
            ring_entry(kRingLevels[ring], i, &dac[size_t(32 + ring * 24 + i) * 3]);
        }
    }
    return dac;  // 248 to 255 stay black
}

}  // namespace pc
