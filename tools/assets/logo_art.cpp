#include "tools/assets/logo_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "tools/assets/raster_shape.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 70;
constexpr uint8_t kBackground = 1;

// Letter metrics in pixels: cap height, stem and bar thickness, the usual letter width, the gap
// between letters, the slant (pixels right per pixel up) and the corner chamfer.
constexpr double kCap = 42;
constexpr double kStem = 9;
constexpr double kBar = 8;
constexpr double kLetter = 33;
constexpr double kGap = 5;
constexpr double kSlant = 0.22;
constexpr int kChamfer = 5;
constexpr int kTop = 5;
constexpr int kHorizon = 52;  // the floor's far edge

struct Letter {
    double width;
    Shape shape;
};

Letter letter(char c) {
    const double w = kLetter;
    const double h = kCap;
    const double mid = w / 2;
    switch (c) {
        case 'N':
            return {w,
                    {rectangle(0, 0, kStem, h),
                     rectangle(w - kStem, 0, w, h),
                     {{0, 0}, {kStem + 3, 0}, {w, h}, {w - kStem - 3, h}}}};
        case 'O':
            return {w,
                    {rectangle(0, 0, w, kBar), rectangle(0, h - kBar, w, h),
                     rectangle(0, 0, kStem, h), rectangle(w - kStem, 0, w, h)}};
        case 'V':
            return {w,
                    {{{0, 0}, {kStem, 0}, {mid + kStem / 2, h}, {mid - kStem / 2, h}},
                     {{w - kStem, 0}, {w, 0}, {mid + kStem / 2, h}, {mid - kStem / 2, h}}}};
        case 'A':
            return {w,
                    {{{mid - kStem / 2, 0}, {mid + kStem / 2, 0}, {kStem, h}, {0, h}},
                     {{mid - kStem / 2, 0}, {mid + kStem / 2, 0}, {w, h}, {w - kStem, h}},
                     rectangle(6, 26, w - 6, 26 + kBar - 1)}};
        case 'L':
            return {w - 5, {rectangle(0, 0, kStem, h), rectangle(0, h - kBar, w - 5, h)}};
        case 'I':
            return {kStem, {rectangle(0, 0, kStem, h)}};
        case 'T':
            return {w,
                    {rectangle(0, 0, w, kBar), rectangle(mid - kStem / 2, 0, mid + kStem / 2, h)}};
        case 'H':
            return {w,
                    {rectangle(0, 0, kStem, h), rectangle(w - kStem, 0, w, h),
                     rectangle(0, h / 2 - kBar / 2, w, h / 2 + kBar / 2)}};
        default:
            return {w, {}};
    }
}

using Mask = std::array<std::array<bool, kWidth>, kHeight>;

bool in(const Mask& m, int x, int y) {
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight && m[std::size_t(y)][std::size_t(x)];
}

// Steps from (x, y) in direction (dx, dy) until the mask ends: 1 on the shape's own edge.
int run(const Mask& m, int x, int y, int dx, int dy) {
    int steps = 0;
    while (in(m, x, y)) {
        x += dx;
        y += dy;
        ++steps;
    }
    return steps;
}

Mask letters_mask(std::string_view name) {
    double total = 0;
    for (char c : name) {
        total += letter(c).width + kGap;
    }
    total -= kGap;
    const double slant_room = kSlant * kCap;
    double origin = std::floor((kWidth - total - slant_room) / 2) + 1;
    Mask mask{};
    for (char c : name) {
        const Letter l = letter(c);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double ly = y + 0.5 - kTop;
                const double lx = x + 0.5 - origin - kSlant * (kCap - ly);
                if (ly >= 0 && ly < kCap && shape_contains(l.shape, {lx, ly})) {
                    mask[std::size_t(y)][std::size_t(x)] = true;
                }
            }
        }
        origin += l.width + kGap;
    }
    // Cut every convex corner at 45 degrees: a pixel goes when it lies closer to a corner than
    // the chamfer along both edges.
    Mask cut = mask;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!mask[std::size_t(y)][std::size_t(x)]) {
                continue;
            }
            for (int dy : {-1, 1}) {
                for (int dx : {-1, 1}) {
                    if (run(mask, x, y, dx, 0) + run(mask, x, y, 0, dy) <= kChamfer) {
                        cut[std::size_t(y)][std::size_t(x)] = false;
                    }
                }
            }
        }
    }
    return cut;
}

// Chrome: a sky of blue-greys that brightens towards a horizon just under the middle, then a
// purple ground that starts dark and brightens towards the bottom.
uint8_t chrome(int y) {
    const double t = (y - kTop + 0.5) / kCap;
    if (t < 0.5) {
        constexpr uint8_t sky[] = {20, 19, 18, 17, 16};
        return sky[std::size_t(t / 0.5 * 5)];
    }
    constexpr uint8_t ground[] = {29, 28, 27, 26, 25, 24, 23};
    const double g = (t - 0.5) / 0.5;
    return ground[std::size_t(std::fmin(g * 7, 6))];
}

void draw_floor(Canvas& canvas) {
    constexpr double kVanishX = 160;
    constexpr double kVanishY = 20;
    constexpr int kBottom = kHeight - 2;
    constexpr double kRaySpacing = 26;  // between rays where they meet the bottom row
    // Rays from the vanishing point; each row's piece joins the previous row's, so shallow
    // rays stay unbroken.
    for (int k = -14; k <= 14; ++k) {
        const double bottom_x = kVanishX + k * kRaySpacing;
        auto x_at = [&](int y) {
            return int(std::lround(kVanishX +
                                   (bottom_x - kVanishX) * (y - kVanishY) / (kBottom - kVanishY)));
        };
        for (int y = kHorizon + 1; y <= kBottom; ++y) {
            const int from = x_at(y - 1);
            const int to = x_at(y);
            for (int x = std::min(from, to); x <= std::max(from, to); ++x) {
                if (x == from && from != to) {
                    continue;  // that pixel belongs to the row above
                }
                canvas.set(x, y, 21);
            }
        }
    }
    // Cross lines crowd together towards the horizon, as on a floor seen in perspective.
    for (int k = 1; k <= 6; ++k) {
        const int y = kHorizon + int(std::lround(16.0 * k * k / 36.0));
        for (int x = 0; x < kWidth; ++x) {
            canvas.set(x, y, k > 4 ? 20 : 21);
        }
    }
    for (int x = 0; x < kWidth; ++x) {
        canvas.set(x, kHorizon, 26);
    }
}

void draw_sky_dots(Canvas& canvas) {
    uint32_t state = 0x5EED1234u;
    for (int i = 0; i < 40; ++i) {
        state = state * 1664525u + 1013904223u;
        const int x = int((state >> 8) % kWidth);
        state = state * 1664525u + 1013904223u;
        const int y = int((state >> 8) % (kHorizon - 2));
        canvas.set(x, y, (i % 5) == 0 ? 18 : 20);
    }
}

void draw_letters(Canvas& canvas, const Mask& mask) {
    constexpr int kShadow = 3;
    for (int y = 0; y < kHeight - 1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (in(mask, x - kShadow, y - kShadow) && !in(mask, x, y)) {
                canvas.set(x, y, 22);
            }
        }
    }
    for (int y = 0; y < kHeight - 1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (in(mask, x, y)) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (in(mask, x + dx, y + dy)) {
                        canvas.set(x, y, 29);
                    }
                }
            }
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!in(mask, x, y)) {
                continue;
            }
            const bool sky = chrome(y) < 23;
            uint8_t colour = chrome(y);
            if (run(mask, x, y, 1, 0) <= 1 || run(mask, x, y, 0, 1) <= 1) {
                colour = sky ? 21 : 28;
            } else if (run(mask, x, y, 0, -1) <= 1) {
                colour = sky ? 16 : 23;
            } else if (run(mask, x, y, -1, 0) <= 1) {
                colour = sky ? 16 : 24;
            }
            canvas.set(x, y, colour);
        }
    }
}

// A glint: a bright point with arms that fade along the chrome.
void draw_glint(Canvas& canvas, int x, int y) {
    canvas.set(x, y, 16);
    for (int d = 1; d <= 4; ++d) {
        const uint8_t arm = d <= 2 ? 16 : 17;
        canvas.set(x - d, y, arm);
        canvas.set(x + d, y, arm);
        canvas.set(x, y - d, arm);
        canvas.set(x, y + d, arm);
    }
    canvas.set(x - 1, y - 1, 17);
    canvas.set(x + 1, y - 1, 17);
    canvas.set(x - 1, y + 1, 17);
    canvas.set(x + 1, y + 1, 17);
}

}  // namespace

Canvas intro_logo_canvas() {
    Canvas canvas(kWidth, kHeight, kBackground);
    draw_sky_dots(canvas);
    draw_floor(canvas);
    draw_letters(canvas, letters_mask("NOVALITH"));
    draw_glint(canvas, 44, 7);
    draw_glint(canvas, 243, 7);
    canvas.fill(0, kHeight - 1, kWidth - 1, kHeight - 1, 17);  // closes the star band
    return canvas;
}

std::vector<uint8_t> intro_logo_bytes() {
    return intro_logo_canvas().image_record();
}
