/*
 * Turns glyphs drawn as rows of text into the bytes of the glyph set. The list from glyph_shapes()
 * decides the order and the size of each record, while the tables here supply only the ink. For
 * each shape the small font is tried first, then the blank glyph, then the pictures; whichever
 * matches is drawn on a Canvas of the shape's size and its Image record appended. Mismatched
 * picture sizes or a wrong total throw std::logic_error.
 */
#include "tools/assets/glyph_art.h"

#include <stdexcept>
#include <string>

#include "intro/glyph_layout.h"

namespace {

constexpr uint8_t kInk = 3;

// Every row must hold seven characters: draw_small_text reads columns 0 to 6 without checking the
// length.
struct SmallGlyph {
    char character;
    const char* rows[5];
};

// Ink in cell columns 1 to 7 and rows 1 to 5, so neighbouring letters stand two pixels apart
// and every line has a blank row above it.
const SmallGlyph kSmallGlyphs[] = {
    {'a', {".#####.", ".....##", ".######", "##...##", ".######"}},
    {'b', {"##.....", "######.", "##...##", "##...##", "######."}},
    {'c', {".#####.", "##...##", "##.....", "##...##", ".#####."}},
    {'d', {".....##", ".######", "##...##", "##...##", ".######"}},
    {'e', {".#####.", "##...##", "#######", "##.....", ".######"}},
    {'f', {"..#####", ".##....", "######.", ".##....", ".##...."}},
    {'g', {".######", "##...##", "##...##", ".######", "#####.."}},
    {'h', {"##.....", "##.....", "######.", "##...##", "##...##"}},
    {'i', {"..##...", ".......", ".###...", "..##...", ".####.."}},
    {'j', {".....##", ".......", "....###", ".....##", "#####.."}},
    {'k', {"##.....", "##..##.", "####...", "##.##..", "##..##."}},
    {'l', {".##....", ".##....", ".##....", ".##....", "..###.."}},
    {'m', {"##.##..", "#######", "##.#.##", "##.#.##", "##.#.##"}},
    {'n', {"######.", "##...##", "##...##", "##...##", "##...##"}},
    {'o', {".#####.", "##...##", "##...##", "##...##", ".#####."}},
    {'p', {"######.", "##...##", "######.", "##.....", "##....."}},
    {'q', {".######", "##...##", "##...##", ".######", ".....##"}},
    {'r', {"##.###.", "###..##", "##.....", "##.....", "##....."}},
    {'s', {".######", "##.....", ".#####.", ".....##", "######."}},
    {'t', {".##....", "######.", ".##....", ".##....", "..####."}},
    {'u', {"##...##", "##...##", "##...##", "##...##", ".######"}},
    {'v', {"##...##", "##...##", "##...##", ".##.##.", "..###.."}},
    {'w', {"##...##", "##.#.##", "##.#.##", "##.#.##", ".##.##."}},
    {'x', {"##...##", ".##.##.", "..###..", ".##.##.", "##...##"}},
    {'y', {"##...##", "##...##", ".######", ".....##", "######."}},
    {'z', {"#######", "....##.", "..###..", ".##....", "#######"}},
    {'0', {".#####.", "##..###", "##.#.##", "###..##", ".#####."}},
    {'1', {"..##...", ".###...", "..##...", "..##...", ".####.."}},
    {'2', {"######.", ".....##", ".#####.", "##.....", "#######"}},
    {'3', {"######.", ".....##", "..####.", ".....##", "######."}},
    {'4', {"##..##.", "##..##.", "#######", "....##.", "....##."}},
    {'5', {"#######", "##.....", "######.", ".....##", "######."}},
    {'6', {".#####.", "##.....", "######.", "##...##", ".#####."}},
    {'7', {"#######", "....##.", "...##..", "..##...", "..##..."}},
    {'8', {".#####.", "##...##", ".#####.", "##...##", ".#####."}},
    {'9', {".#####.", "##...##", ".######", ".....##", ".#####."}},
    {'(', {"...##..", "..##...", "..##...", "..##...", "...##.."}},
    {')', {"..##...", "...##..", "...##..", "...##..", "..##..."}},
    {'+', {".......", "..##...", "######.", "..##...", "......."}},
    {'.', {".......", ".......", ".......", ".......", "..##..."}},
    {'-', {".......", ".......", ".#####.", ".......", "......."}},
};

// Unlike a small glyph, a picture carries its own margins and is copied from column 0, row 0 with
// no offset, so its strings must match the shape's width and height exactly.
struct Picture {
    char character;
    std::vector<std::string> rows;  // the whole Image, row 0 first
};

// The four pictures, drawn at their full Image sizes.
const Picture kPictures[] = {
    // A cut gem that frames headings.
    {'H',
     {".........", ".........", "..#####..", ".#.#.#.#.", "#########", ".##.#.##.", "...###...",
      "....#....", "........."}},
    // A little rocket; ten pixels wide, so it reaches into the next cell's blank column.
    {'A',
     {"..........", "....##....", "...####...", "...#..#...", "...####...", "..######..",
      ".##.##.##.", "##..##..##", "....##...."}},
    // A chain of diamonds that joins up seamlessly when written in a row.
    {'S',
     {"....#....", "...###...", "..##.##..", "###...###", "..##.##..", "...###...", "....#....",
      ".........", ".........", "........."}},
    // A sparkle.
    {'*',
     {".........", ".#..#..#.", "..#.#.#..", "...###...", ".#######.", "...###...", "..#.#.#..",
      ".#..#..#.", ".........", "........."}},
};

void append_picture(std::vector<uint8_t>& bytes, const GlyphShape& shape,
                    const std::vector<std::string>& rows) {
    // Both size checks come before the pixels are read, since the indexing below has no bounds
    // check of its own. They also catch a change in the layout that the drawings here have not
    // followed: the rocket's rows, for instance, fit only a shape 10 wide and 9 high.
    if (rows.size() != shape.height) {
        throw std::logic_error(std::string("picture '") + shape.character + "' has wrong height");
    }
    Canvas glyph(shape.width, shape.height, 0);
    for (int r = 0; r < shape.height; ++r) {
        if (rows[std::size_t(r)].size() != shape.width) {
            throw std::logic_error(std::string("picture '") + shape.character +
                                   "' has wrong width");
        }
        for (int x = 0; x < shape.width; ++x) {
            if (rows[std::size_t(r)][std::size_t(x)] == '#') {
                glyph.set(x, r, kInk);
            }
        }
    }
    const std::vector<uint8_t> record = glyph.image_record();
    bytes.insert(bytes.end(), record.begin(), record.end());
}

}  // namespace

// Searches the table in order and matches case exactly, so 'h' is a letter here while 'H' gives
// nullptr and is left to the pictures. The pointer returned leads into the static table and stays
// valid for the whole run.
const char* const* small_glyph_rows(char character) {
    for (const SmallGlyph& g : kSmallGlyphs) {
        if (g.character == character) {
            return g.rows;
        }
    }
    return nullptr;
}

std::vector<uint8_t> text_glyphs_bytes() {
    std::vector<uint8_t> bytes;
    for (const GlyphShape& shape : glyph_shapes()) {
        if (small_glyph_rows(shape.character) != nullptr) {
            Canvas glyph(shape.width, shape.height, 0);
            // Starting at y = 1 leaves row 0 blank, and draw_small_text itself moves the ink one
            // pixel right. In a 9 by 6 cell the ink thus fills columns 1 to 7 and rows 1 to 5, and
            // the record takes 4 + 54 = 58 bytes.
            draw_small_text(glyph, 0, 1, std::string(1, shape.character), [](int) { return kInk; });
            const std::vector<uint8_t> record = glyph.image_record();
            bytes.insert(bytes.end(), record.begin(), record.end());
            continue;
        }
        // The null character stands for a blank glyph: it has a size in the layout but no ink, so
        // its record is all background.
        if (shape.character == '\0') {
            const std::vector<uint8_t> record = Canvas(shape.width, shape.height, 0).image_record();
            bytes.insert(bytes.end(), record.begin(), record.end());
            continue;
        }
        // A character found in none of the tables appends nothing here, which leaves the total
        // below short by its record.
        for (const Picture& p : kPictures) {
            if (p.character == shape.character) {
                append_picture(bytes, shape, p.rows);
            }
        }
    }
    // Compares only the total length, so it notices a missing or extra record but not two glyphs
    // of equal size in the wrong order.
    if (bytes.size() != kGlyphSetBytes) {
        throw std::logic_error("glyph set has the wrong size");
    }
    return bytes;
}
