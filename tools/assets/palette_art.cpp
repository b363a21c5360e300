#include "tools/assets/palette_art.h"

#include <array>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The entries that the pictures, border, text and stars draw with.
constexpr std::array<std::pair<int, Rgb>, 23> kDrawnEntries{{
    {0, {0, 0, 0}},        {1, {0, 0, 35}},       {2, {0, 0, 0}},        {3, {0, 183, 103}},
    {16, {183, 183, 199}}, {17, {135, 135, 183}}, {18, {103, 103, 151}}, {19, {71, 87, 135}},
    {20, {39, 71, 119}},   {21, {23, 55, 87}},    {22, {0, 39, 71}},     {23, {215, 183, 215}},
    {24, {167, 135, 167}}, {25, {151, 87, 151}},  {26, {119, 55, 119}},  {27, {103, 39, 103}},
    {28, {71, 23, 71}},    {29, {55, 0, 55}},     {30, {43, 0, 43}},     {31, {0, 0, 0}},
    {32, {255, 255, 255}}, {33, {163, 163, 163}}, {34, {75, 75, 75}},
}};

constexpr std::array<Rgb, 24> kCycle{{
    {183, 47, 203}, {203, 47, 179}, {203, 47, 135}, {203, 47, 91},  {203, 47, 47},  {203, 47, 47},
    {203, 83, 47},  {203, 123, 47}, {203, 163, 47}, {203, 203, 47}, {163, 203, 47}, {123, 203, 47},
    {83, 203, 47},  {47, 203, 55},  {47, 203, 99},  {47, 203, 143}, {47, 203, 187}, {47, 175, 203},
    {47, 131, 203}, {47, 87, 203},  {51, 47, 203},  {95, 47, 203},  {139, 47, 203}, {183, 47, 203},
}};

// A stored component for a 6-bit level: level * 4 + 3, or 0 for level 0, so that loading
// rounds each one up to the next level as the drawn entries do.
uint8_t stored(int level) {
    return level <= 0 ? 0 : uint8_t(level * 4 + 3);
}

// The entries nothing draws hold ramps from black to a hue: a grey ramp in 4 to 15, then
// sixteen-step ramps of the hues around the wheel from 35 to 255.
Rgb ramp_colour(int step, int steps, int hue_r, int hue_g, int hue_b) {
    const int scale = 63 * (step + 1) / steps;
    return {stored(hue_r * scale / 63), stored(hue_g * scale / 63), stored(hue_b * scale / 63)};
}

constexpr std::array<std::array<int, 3>, 14> kRampHues{{
    {63, 10, 10},
    {63, 35, 5},
    {63, 60, 10},
    {35, 63, 10},
    {10, 63, 20},
    {10, 63, 55},
    {10, 45, 63},
    {15, 20, 63},
    {40, 15, 63},
    {63, 15, 55},
    {63, 40, 30},
    {40, 55, 63},
    {63, 63, 40},
    {50, 50, 50},
}};

}  // namespace

std::vector<uint8_t> intro_palette_bytes() {
    std::array<Rgb, 256> palette{};
    for (int i = 4; i < 16; ++i) {
        palette[std::size_t(i)] = ramp_colour(i - 4, 12, 63, 63, 63);
    }
    for (int i = 35; i < 256; ++i) {
        const int ramp = (i - 35) / 16;
        const auto& hue = kRampHues[std::size_t(ramp)];
        const int steps = ramp == 13 ? 13 : 16;  // the last ramp has 13 entries (243 to 255)
        palette[std::size_t(i)] = ramp_colour((i - 35) % 16, steps, hue[0], hue[1], hue[2]);
    }
    for (const auto& [entry, rgb] : kDrawnEntries) {
        palette[std::size_t(entry)] = rgb;
    }
    std::vector<uint8_t> bytes;
    for (const Rgb& c : palette) {
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    }
    return bytes;
}

std::vector<uint8_t> intro_cycle_table_bytes() {
    std::vector<uint8_t> bytes;
    for (const Rgb& c : kCycle) {
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    }
    return bytes;
}
