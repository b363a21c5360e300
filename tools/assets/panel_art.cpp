#include "tools/assets/panel_art.h"

#include <string_view>

#include "tools/assets/glyph_art.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 44;
constexpr int kLine = 6;  // the solid line that closes the star band

// A small peak rising from the line, inside x 149 to 160 so that stars pass behind it.
void draw_ornament(Canvas& c) {
    c.fill(149, 5, 160, 5, 19);
    c.fill(151, 4, 158, 4, 18);
    c.fill(153, 3, 156, 3, 17);
    c.fill(154, 2, 155, 2, 16);
}

// A raised frame: light top and left edges, dark bottom and right ones.
void bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark) {
    c.fill(x0, y0, x1, y0, light);
    c.fill(x0, y0, x0, y1, light);
    c.fill(x0, y1, x1, y1, dark);
    c.fill(x1, y0, x1, y1, dark);
}

void draw_rivet(Canvas& c, int x, int y) {
    c.set(x, y, 16);
    c.set(x + 1, y, 17);
    c.set(x, y + 1, 18);
    c.set(x + 1, y + 1, 21);
}

// Diagonal stripes in the purple ramp, for the plate's two end caps.
void draw_stripes(Canvas& c, int x0, int y0, int x1, int y1) {
    constexpr uint8_t shades[] = {24, 25, 26, 27, 28, 29, 30, 29, 28, 27, 26, 25};
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            c.set(x, y, shades[std::size_t((x + y) % 12)]);
        }
    }
}

template <std::size_t kRows>
void draw_centred(Canvas& c, int y, std::string_view text, const uint8_t (&rows)[kRows]) {
    const int scale = int(kRows) / 5;
    const int x = (kWidth - int(text.size()) * 9 * scale) / 2 - scale;
    draw_small_text(
        c, x, y, text, [&](int r) { return rows[r]; }, scale);
}

}  // namespace

Canvas intro_panel_canvas() {
    Canvas c(kWidth, kHeight, 0);
    draw_ornament(c);
    c.fill(0, kLine, kWidth - 1, kLine, 17);
    c.fill(0, kLine + 1, kWidth - 1, kHeight - 1, 1);
    // The metal band under the line and the plate's outer bevel.
    c.fill(0, 7, kWidth - 1, 7, 19);
    c.fill(0, 8, kWidth - 1, 8, 20);
    c.fill(0, 9, kWidth - 1, 9, 21);
    c.fill(0, kHeight - 1, kWidth - 1, kHeight - 1, 31);
    c.fill(0, kHeight - 2, kWidth - 1, kHeight - 2, 22);
    bevel(c, 4, 12, kWidth - 5, kHeight - 5, 18, 22);
    draw_stripes(c, 5, 13, 34, kHeight - 6);
    draw_stripes(c, kWidth - 35, 13, kWidth - 6, kHeight - 6);
    // The inset display with the release's name and the group's line.
    c.fill(38, 14, kWidth - 39, kHeight - 7, 0);
    bevel(c, 37, 13, kWidth - 38, kHeight - 6, 22, 17);
    constexpr uint8_t chrome[10] = {16, 16, 16, 17, 17, 18, 29, 27, 25, 24};
    constexpr uint8_t purple[5] = {23, 24, 25, 26, 27};
    draw_centred(c, 17, "glass horizon", chrome);
    draw_centred(c, 30, "a novalith production", purple);
    for (int x : {9, 29, kWidth - 31, kWidth - 11}) {
        draw_rivet(c, x, 16);
        draw_rivet(c, x, kHeight - 10);
    }
    return c;
}

std::vector<uint8_t> intro_panel_bytes() {
    return intro_panel_canvas().image_record();
}
