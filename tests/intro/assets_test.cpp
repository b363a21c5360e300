// The built-in assets keep the sizes, colours and structure that the screen layout relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "intro/assets.h"
#include "intro/glyph_layout.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::image_at;
using intro_test::ImageView;

// The distinct pixel values of an image; its size header is not among them.
std::set<uint8_t> colours_of(const ImageView& image) {
    return {image.pixels.begin(), image.pixels.end()};
}

// Both ends are included. The int counter lets the loop end even for a last value of 255, where a
// uint8_t would wrap to 0.
std::set<uint8_t> range(int first, int last) {
    std::set<uint8_t> s;
    for (int c = first; c <= last; ++c) {
        s.insert(uint8_t(c));
    }
    return s;
}

// std::includes needs both ranges sorted, which std::set guarantees.
bool subset(const std::set<uint8_t>& inner, const std::set<uint8_t>& outer) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Solid means one single colour other than 0, so a row of zeros fails.
bool row_is_solid(const ImageView& image, int y) {
    for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) == 0 || image.at(x, y) != image.at(0, y)) {
            return false;
        }
    }
    return true;
}

TEST(Assets, TheLogoIs320By70InColour1And16To29WithASolidLastRow) {
    // A wrong size ends the test here, before image_at reads a header and pixels out of the data.
    // The other asset tests open with the same guard.
    ASSERT_EQ(asset_intro_logo.size(), kIntroLogoBytes);
    const ImageView logo = image_at(asset_intro_logo);
    EXPECT_EQ(logo.width, 320);
    EXPECT_EQ(logo.height, 70);
    std::set<uint8_t> allowed = range(16, 29);
    allowed.insert(1);
    // Checks one direction only: the logo may leave some of these colours unused, but may not use
    // others.
    EXPECT_TRUE(subset(colours_of(logo), allowed));
    // Row 69 is the last of the 70 rows; the border columns and stars start at screen row 70.
    EXPECT_TRUE(row_is_solid(logo, 69));
}

TEST(Assets, ThePanelHasItsOrnamentInTheBandThenASolidLine) {
    ASSERT_EQ(asset_intro_panel.size(), kIntroPanelBytes);
    const ImageView panel = image_at(asset_intro_panel);
    EXPECT_EQ(panel.width, 320);
    EXPECT_EQ(panel.height, 44);
    std::set<uint8_t> allowed = range(16, 31);
    allowed.insert({0, 1});
    EXPECT_TRUE(subset(colours_of(panel), allowed));
    // Counts the inked pixels, because the column check inside the loop would also pass on an
    // empty band.
    int ornament = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (panel.at(x, y) != 0) {
                // The ornament stays within 12 columns, 149 to 160; elsewhere these six rows are
                // colour 0.
                EXPECT_TRUE(x >= 149 && x <= 160) << x << ", " << y;
                ++ornament;
            }
        }
        EXPECT_EQ(panel.at(0, y), 0) << "row " << y << " is part of the star band";
    }
    EXPECT_GT(ornament, 0);
    EXPECT_TRUE(row_is_solid(panel, 6));
}

TEST(Assets, ThePaletteHoldsTheDrawnEntriesAndRampsOfLevelTimes4Plus3) {
    ASSERT_EQ(asset_intro_palette.size(), kIntroPaletteBytes);
    const std::pair<int, std::array<uint8_t, 3>> drawn[] = {
        {0, {0, 0, 0}},        {1, {0, 0, 35}},   {2, {0, 0, 0}},        {3, {0, 183, 103}},
        {16, {183, 183, 199}}, {22, {0, 39, 71}}, {23, {215, 183, 215}}, {29, {55, 0, 55}},
        {30, {43, 0, 43}},     {31, {0, 0, 0}},   {32, {255, 255, 255}}, {33, {163, 163, 163}},
        {34, {75, 75, 75}}};
    // Entries are three bytes each, in the order red, green, blue, so entry 16 starts at byte 48.
    for (const auto& [entry, rgb] : drawn) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(asset_intro_palette[std::size_t(entry) * 3 + c], rgb[c]) << entry;
        }
    }
    for (uint8_t v : asset_intro_palette) {
        // A value of level * 4 + 3 has both low bits set: 183 is 45 * 4 + 3. Plain 0 is the one
        // exception.
        EXPECT_TRUE(v == 0 || (v & 3) == 3) << int(v);
    }
}

TEST(Assets, TheCycleTableGoesOnceRoundTheWheel) {
    ASSERT_EQ(asset_intro_cycle_table.size(), kIntroCycleTableBytes);
    // Reads row i of the table as one colour, at bytes 3i to 3i + 2.
    const auto triple = [](int i) {
        return std::array<uint8_t, 3>{asset_intro_cycle_table[std::size_t(i) * 3],
                                      asset_intro_cycle_table[std::size_t(i) * 3 + 1],
                                      asset_intro_cycle_table[std::size_t(i) * 3 + 2]};
    };
    EXPECT_EQ(triple(0), (std::array<uint8_t, 3>{183, 47, 203}));
    EXPECT_EQ(triple(9), (std::array<uint8_t, 3>{203, 203, 47}));
    EXPECT_EQ(triple(4), triple(5));
    // The last row repeats the first, so going from index 23 back to 0 leaves the colour unchanged
    // for one step. Rows 4 and 5 are such a pair too.
    EXPECT_EQ(triple(23), triple(0));
}

TEST(Assets, EachBorderFrameIsTheFirstMovedDownWithOpaquePixelsAndZeroPadding) {
    ASSERT_EQ(asset_intro_border_frames.size(), kIntroBorderFramesBytes);
    const ImageView first = image_at(asset_intro_border_frames);
    for (int k = 0; k < kBorderFrameCount; ++k) {
        // Frames lie a fixed stride apart, each with its own size header.
        const std::size_t start = std::size_t(k) * kBorderFrameStride;
        const ImageView frame = image_at(asset_intro_border_frames, start);
        ASSERT_EQ(frame.width, 13);
        ASSERT_EQ(frame.height, 15);
        for (int r = 0; r < 15; ++r) {
            for (int x = 0; x < 13; ++x) {
                EXPECT_NE(frame.at(x, r), 0);
                // Row r of frame k is row r - k of frame 0, wrapped: in frame 1, row 0 comes from
                // row 14 and row 1 from row 0. The added 15 keeps the index from going negative.
                EXPECT_EQ(frame.at(x, r), first.at(x, (r - k + 15) % 15))
                    << k << ": " << x << ", " << r;
            }
        }
        // After the 4 header bytes and 13 * 15 = 195 pixels, the rest of the stride must be zero.
        for (std::size_t i = start + 4 + 195; i < start + kBorderFrameStride; ++i) {
            EXPECT_EQ(asset_intro_border_frames[i], 0);
        }
    }
}

TEST(Assets, GlyphsUseColours0And3WithInkInTheirRows) {
    ASSERT_EQ(asset_text_glyphs.size(), kGlyphSetBytes);
    // Shapes and offsets share one index: entry i of both describes the same glyph.
    const auto shapes = glyph_shapes();
    const auto offsets = glyph_offsets();
    // Ink rows of each size class: small glyphs rows 1 to 5, the pictures as they are drawn.
    const std::pair<char, std::pair<int, int>> picture_rows[] = {
        {'H', {2, 7}}, {'A', {1, 8}}, {'S', {0, 6}}, {'*', {1, 7}}};
    for (std::size_t i = 0; i < kGlyphCount; ++i) {
        const ImageView glyph = image_at(asset_text_glyphs, offsets[i]);
        ASSERT_EQ(glyph.width, shapes[i].width);
        ASSERT_EQ(glyph.height, shapes[i].height);
        // Rows 1 to 5 hold unless the character is one of the four pictures listed above.
        std::pair<int, int> ink_rows{1, 5};
        for (const auto& [c, rows] : picture_rows) {
            if (c == shapes[i].character) {
                ink_rows = rows;
            }
        }
        // Start values that no real row produces. A glyph without ink leaves bottom at -1.
        int top = 99, bottom = -1;
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                ASSERT_TRUE(glyph.at(x, y) == 0 || glyph.at(x, y) == 3);
                if (glyph.at(x, y) == 3) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (shapes[i].character == '\0') {
            EXPECT_EQ(bottom, -1) << "the blank glyph has no ink";
            // Has to skip the checks below, since the last of them demands ink.
            continue;
        }
        EXPECT_GE(top, ink_rows.first) << shapes[i].character;
        EXPECT_LE(bottom, ink_rows.second) << shapes[i].character;
        // Without this an empty glyph would pass, because 99 and -1 satisfy both limits above.
        EXPECT_GE(bottom, 0) << shapes[i].character;
    }
}

TEST(Assets, TheMessageIsFourPagesOfSixLinesOf28) {
    ASSERT_EQ(asset_text_message.size(), kTextMessageBytes);
    EXPECT_EQ(asset_text_message.back(), 0);
    // The closing zero is left out, and the next check makes sure that there is no earlier one.
    const std::string message(asset_text_message.begin(), asset_text_message.end() - 1);
    ASSERT_EQ(message.find('\0'), std::string::npos);
    auto line = [&](int page, int row) {
        return message.substr(std::size_t(page * 6 + row) * 28, 28);
    };
    const std::string dashes(28, '-');
    EXPECT_EQ(line(0, 0), dashes);
    EXPECT_EQ(line(0, 5), dashes);
    EXPECT_EQ(line(1, 5), std::string(28, 'S'));
    EXPECT_EQ(line(3, 0), dashes);
    EXPECT_EQ(line(3, 5), dashes);
    // With a single H, or none at all, both searches return the same position and the check fails.
    EXPECT_NE(line(3, 1).find('H'), line(3, 1).rfind('H')) << "the heading is framed by two H";
    // The two first boards' numbers: three digits, three digits, four digits.
    for (int row : {2, 4}) {
        // Skips the leading spaces and takes 12 characters: 3 + 1 + 3 + 1 + 4 digits and dashes.
        // Characters 3 to 7 are then the middle group with its dashes.
        const std::string number = line(1, row).substr(line(1, row).find_first_not_of(' '), 12);
        EXPECT_EQ(number.substr(3, 5), "-555-") << number;
    }
    const std::string allowed = " *+-012345689HSabcdefghiklmnopqrstuvwyz";
    EXPECT_EQ(message.find_first_not_of(allowed), std::string::npos);
}

}  // namespace
