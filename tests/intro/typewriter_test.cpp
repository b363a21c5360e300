// The typewriter: cell positions, the page end and its pause, the two wipe sweeps, the wrap of
// the text, and which glyph each character gets.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/glyph_layout.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::image_at;
using intro_test::ImageView;
using intro_test::IntroMachine;

// Where text_glyph_for finds the glyph for `character` in the built-in glyph set.
uint16_t glyph_offset(char character) {
    IntroMachine m;
    uint16_t offset = 0;
    // Taking off the start of the glyph set leaves a distance from the first glyph, which glyph_of
    // uses to find the same picture in asset_text_glyphs.
    m.run([&] { offset = uint16_t(text_glyph_for(character).offset - text_glyphs().offset); });
    return offset;
}

ImageView glyph_of(char character) {
    return image_at(asset_text_glyphs, glyph_offset(character));
}

// Zeros in the glyph are compared too, so leftovers from an older picture fail. A 10-wide glyph is
// checked one column into the next cell, which starts 9 pixels on.
bool cell_shows(IntroMachine& m, int x, int y, const ImageView& glyph) {
    for (int r = 0; r < glyph.height; ++r) {
        for (int c = 0; c < glyph.width; ++c) {
            if (m.pixel(x + c, y + r) != glyph.at(c, r)) {
                return false;
            }
        }
    }
    return true;
}

TEST(Typewriter, WritesGlyphsAcrossTheCellsLineByLine) {
    IntroMachine m;
    std::vector<std::pair<int16_t, int16_t>> cells;
    m.run([&] {
        gfx_init();
        for (int i = 0; i < 30; ++i) {
            // Saved before the step, so cells[i] is where character i is drawn. A line holds 28
            // cells: the last is at 30 + 27 * 9 = 273, and the next line is 12 pixels lower.
            cells.emplace_back(text.x, text.y);
            text_step();
        }
    });
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_EQ(cells[0], (std::pair<int16_t, int16_t>{30, 80}));
    EXPECT_EQ(cells[27], (std::pair<int16_t, int16_t>{273, 80}));
    EXPECT_EQ(cells[28], (std::pair<int16_t, int16_t>{30, 92}));
    EXPECT_EQ(cells[29], (std::pair<int16_t, int16_t>{39, 92}));
    const char first = char(asset_text_message[0]);
    EXPECT_TRUE(cell_shows(m, 30, 80, glyph_of(first)));
    EXPECT_TRUE(cell_shows(m, 39, 92, glyph_of(char(asset_text_message[29]))));
}

TEST(Typewriter, EndsThePageOnItsLastGlyphThenPausesFor300Passes) {
    IntroMachine m;
    std::vector<TextState> states;
    m.run([&] {
        gfx_init();
        // A page is 6 lines of 28, or 168 glyphs. states[i] is taken after pass i + 1, so
        // states[167] follows the last glyph, which also sets the pause to 1. Another 299 passes
        // bring it to 300, the next resets it to 0, and the last of the 469 passes starts the
        // wipe.
        for (int i = 0; i < 168 + 301; ++i) {
            text_step();
            states.push_back(text);
        }
    });
    const TextState& page_end = states[167];
    EXPECT_EQ(page_end.index, 168);
    EXPECT_EQ(page_end.x, 30);
    EXPECT_EQ(page_end.y, 80);
    EXPECT_EQ(page_end.state, kTextWipingDown);
    EXPECT_EQ(page_end.pause, 1);
    EXPECT_EQ(states[166].state, kTextWriting);
    EXPECT_EQ(states[167 + 299].pause, 300);
    EXPECT_EQ(states[167 + 300].pause, 0) << "the 300th pausing pass ends the pause";
    EXPECT_EQ(states[167 + 300].wipe_y, 80) << "the pause draws nothing";
    EXPECT_EQ(states[167 + 301].wipe_y, 82) << "the wipe begins on the next pass";
}

// Rows that one wipe pass cleared, found by painting the wiped area before the pass.
std::vector<int> rows_cleared_by_one_pass(IntroMachine& m) {
    // Colour 9 makes a cleared row stand out as 0. The paint reaches one column past each side of
    // the wiped area, x 30 to 285, so a wipe that runs too wide shows at 29 or 286.
    for (int y = 70; y < 160; ++y) {
        for (int x = 29; x <= 286; ++x) {
            m.set_pixel(x, y, 9);
        }
    }
    m.run(text_step);
    std::vector<int> rows;
    for (int y = 70; y < 160; ++y) {
        if (m.pixel(30, y) == 0) {
            EXPECT_EQ(m.pixel(285, y), 0);
            EXPECT_EQ(m.pixel(29, y), 9);
            EXPECT_EQ(m.pixel(286, y), 9);
            rows.push_back(y);
        }
    }
    return rows;
}

struct Sweep {
    std::vector<int> rows;  // one per pass, in order
    int passes = 0;
};

Sweep next_sweep(IntroMachine& m) {
    Sweep sweep;
    // The pause is tested as well as the state, because the page's last glyph already moves the
    // state to wiping while the pause has yet to run. Leaving this loop early would count pausing
    // passes as part of the sweep.
    while (text.state == kTextWriting || text.pause != 0) {
        m.run(text_step);
    }
    while (text.state != kTextWriting) {
        const std::vector<int> rows = rows_cleared_by_one_pass(m);
        EXPECT_EQ(rows.size(), 1u);
        if (!rows.empty()) {
            sweep.rows.push_back(rows.front());
        }
        ++sweep.passes;
    }
    return sweep;
}

std::vector<int> rows_from(int first, int last, int step) {
    std::vector<int> rows;
    // The sign of step picks the comparison, and last is included when a step lands on it: 153
    // down to 77 by 2 gives 39 rows.
    for (int y = first; step > 0 ? y <= last : y >= last; y += step) {
        rows.push_back(y);
    }
    return rows;
}

// The way down clears even rows and the way up odd ones. The first downward pass takes wipe_y from
// 80 to 82 and clears row 82. The way up leaves it at 76, so the next sweep starts at 78 and
// clears two more rows on its way down, 39 instead of 37.
TEST(Typewriter, TheFirstWipeSweepsDownFrom82AndLaterOnesFrom78) {
    IntroMachine m;
    m.run([] { gfx_init(); });
    std::vector<int> up = rows_from(153, 77, -2);

    const Sweep first = next_sweep(m);
    std::vector<int> expected = rows_from(82, 154, 2);
    expected.insert(expected.end(), up.begin(), up.end());
    EXPECT_EQ(first.passes, 37 + 39);
    EXPECT_EQ(first.rows, expected);
    EXPECT_EQ(text.wipe_y, 76);

    const Sweep second = next_sweep(m);
    expected = rows_from(78, 154, 2);
    expected.insert(expected.end(), up.begin(), up.end());
    EXPECT_EQ(second.passes, 39 + 39);
    EXPECT_EQ(second.rows, expected);
}

TEST(Typewriter, AfterTheWipeWritingResumesAtTheTopOfThePanel) {
    IntroMachine m;
    m.run([] { gfx_init(); });
    next_sweep(m);
    const int16_t index = text.index;
    m.run(text_step);
    EXPECT_EQ(text.index, index + 1);
    EXPECT_TRUE(cell_shows(m, 30, 80, glyph_of(char(asset_text_message[std::size_t(index)]))));
}

// A message of 100 characters starts again in the middle of the page's fourth line, and the pass
// that meets the zero draws the first character.
TEST(Typewriter, AShortMessageStartsAgainInTheMiddleOfAPage) {
    IntroMachine m;
    int16_t x_at_wrap = 0, y_at_wrap = 0;
    m.run([&] {
        gfx_init();
        pc::poke8(text_message() + 100, 0);
        for (int i = 0; i < 100; ++i) {
            text_step();
        }
        // Read before the 101st pass moves the position on. 100 characters are 3 full lines and 16
        // cells, so the wrap falls at x 30 + 9 * 16 = 174, y 80 + 12 * 3 = 116.
        x_at_wrap = text.x;
        y_at_wrap = text.y;
        text_step();
    });
    EXPECT_EQ(x_at_wrap, 30 + 9 * (100 % 28));
    EXPECT_EQ(y_at_wrap, 80 + 12 * (100 / 28));
    EXPECT_EQ(text.index, 1);
    EXPECT_TRUE(cell_shows(m, x_at_wrap, y_at_wrap, glyph_of(char(asset_text_message[0]))));
}

TEST(Typewriter, TheBuiltInMessageStartsAgainAtTheTopOfAPage) {
    IntroMachine m;
    m.run([] { gfx_init(); });
    for (int page = 0; page < 4; ++page) {
        next_sweep(m);
    }
    // Four pages of 168 characters make 672. The index stays there through the wipe, and the next
    // pass goes back to character 0 and draws it, leaving 1.
    EXPECT_EQ(text.index, 672);
    EXPECT_EQ(text.x, 30);
    EXPECT_EQ(text.y, 80);
    m.run(text_step);
    EXPECT_EQ(text.index, 1);
}

struct GlyphCase {
    char character;
    int width, height;
    bool blank;
};

class GlyphFor : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphFor, MapsExactCodesWithoutCaseFolding) {
    const GlyphCase c = GetParam();
    const ImageView glyph = glyph_of(c.character);
    EXPECT_EQ(glyph.width, c.width);
    EXPECT_EQ(glyph.height, c.height);
    const bool all_zero =
        std::all_of(glyph.pixels.begin(), glyph.pixels.end(), [](uint8_t p) { return p == 0; });
    EXPECT_EQ(all_zero, c.blank);
}

// Several cases sit next to codes that have glyphs: '/' and ':' around the digits, '{' after 'z',
// '\'' before '('. 0xC8 is 'H' (0x48) with the top bit set, so a lookup that dropped that bit
// would find a picture.
INSTANTIATE_TEST_SUITE_P(Characters, GlyphFor,
                         testing::Values(GlyphCase{'a', 9, 6, false}, GlyphCase{'z', 9, 6, false},
                                         GlyphCase{'(', 9, 6, false}, GlyphCase{'0', 9, 6, false},
                                         GlyphCase{'.', 9, 6, false}, GlyphCase{'H', 9, 9, false},
                                         GlyphCase{'A', 10, 9, false}, GlyphCase{'S', 9, 10, false},
                                         GlyphCase{'*', 9, 10, false}, GlyphCase{' ', 9, 6, true},
                                         GlyphCase{'B', 9, 6, true}, GlyphCase{',', 9, 6, true},
                                         GlyphCase{':', 9, 6, true}, GlyphCase{'/', 9, 6, true},
                                         GlyphCase{'{', 9, 6, true}, GlyphCase{'\0', 9, 6, true},
                                         GlyphCase{char(0xC8), 9, 6, true},
                                         GlyphCase{'\'', 9, 6, true}));

TEST(GlyphFor, EveryGlyphedCharacterHasAGlyphOfItsOwn) {
    std::set<uint16_t> offsets;
    for (char c : std::string_view("()0123456789abcdefghijklmnopqrstuvwxyz+.-HAS*")) {
        offsets.insert(glyph_offset(c));
    }
    offsets.insert(glyph_offset(' '));
    // The string gives 45 offsets and the space one more. A set keeps equal values once, so two
    // characters sharing a glyph would bring the count below 46.
    EXPECT_EQ(offsets.size(), 46u);
}

TEST(Typewriter, ACharacterWithoutAGlyphClearsItsCell) {
    IntroMachine m;
    m.run([&] {
        gfx_init();
        // The fill of 7 shows how far the blank glyph reaches: its 9 x 6 zeros replace the colour,
        // while the pixels just right of and below the cell keep it.
        gfx_clear(7);
        pc::poke8(text_message(), 'B');
        text_step();
    });
    for (int y = 80; y < 86; ++y) {
        for (int x = 30; x < 39; ++x) {
            EXPECT_EQ(m.pixel(x, y), 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(m.pixel(39, 80), 7);
    EXPECT_EQ(m.pixel(30, 86), 7);
    EXPECT_EQ(text.x, 39);
}

}  // namespace
