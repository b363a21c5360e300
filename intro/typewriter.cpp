#include "intro/typewriter.h"

#include <array>

#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/glyph_layout.h"
#include "pc/program_state.h"

constinit thread_local TextState text;

namespace {
const bool text_kept = pc::keep_with_program([]() -> TextState& { return text; });
}  // namespace

namespace {
constexpr int16_t kCellPitch = 9;
constexpr int16_t kLastCellLimit = 280;
constexpr int16_t kLinePitch = 12;
constexpr int16_t kLastLineLimit = 140;
constexpr int16_t kPausePasses = 300;
}  // namespace

void text_draw_glyph() {
    const char character = char(pc::peek8(text_message() + uint16_t(text.index)));
    gfx_blit(text.x, text.y, text_glyph_for(character));
}

void text_step() {
    if (text.pause != 0) {
        if (++text.pause > kPausePasses) {
            text.pause = 0;
        }
        return;
    }
    if (text.state != kTextWriting) {
        text_wipe_step();
        return;
    }
    // Wrapping to the start costs no pass: the pass that meets the zero draws the first character.
    if (pc::peek8(text_message() + uint16_t(text.index)) == 0) {
        text.index = 0;
    }
    text_draw_glyph();
    ++text.index;
    text.x = int16_t(text.x + kCellPitch);
    if (text.x > kLastCellLimit) {
        text.x = kTextFirstCellX;
        text.y = int16_t(text.y + kLinePitch);
    }
    if (text.y > kLastLineLimit) {
        text.state = kTextWipingDown;
        text.pause = 1;
        text.y = kTextFirstLineY;
    }
}

namespace {

constexpr char kFirstMapped = '(';
constexpr char kLastMapped = 'z';
constexpr std::size_t kTableSize = kLastMapped - kFirstMapped + 1;

// Glyph offsets indexed by character code from '(' to 'z'; the gaps hold the blank glyph.
constexpr std::array<uint16_t, kTableSize> kGlyphTable = [] {
    std::array<uint16_t, kTableSize> table{};
    const auto shapes = glyph_shapes();
    const auto offsets = glyph_offsets();
    table.fill(offsets[0]);
    for (std::size_t i = 1; i < kGlyphCount; ++i) {
        table[std::size_t(shapes[i].character - kFirstMapped)] = offsets[i];
    }
    return table;
}();

static_assert(kTableSize == 83);

}  // namespace

// Exact codes, no case folding: only 'A', 'H' and 'S' among the capitals have glyphs (three
// pictures), and bytes from 128 up, taken as signed, fall below the table like other blanks.
pc::FarPtr text_glyph_for(char character) {
    const auto code = int8_t(character);
    uint16_t offset = glyph_offsets()[0];
    if (code >= kFirstMapped && code <= kLastMapped) {
        offset = kGlyphTable[std::size_t(code - kFirstMapped)];
    }
    return text_glyphs() + offset;
}

namespace {
constexpr int16_t kLowestTurn = 152;
constexpr int16_t kHighestTurn = 80;
constexpr int16_t kLineLeft = 30;
constexpr int16_t kLineRight = 285;
constexpr int16_t kRowsPerPass = 2;
}  // namespace

// Going down clears rows of one parity and coming up the other, so one full sweep clears every
// row of the panel. The pass that turns the state back to writing still draws its line.
void text_wipe_step() {
    if (text.wipe_y > kLowestTurn) {
        text.state = kTextWipingUp;
    }
    if (text.wipe_y < kHighestTurn && text.state == kTextWipingUp) {
        text.state = kTextWriting;
    }
    if (text.state == kTextWipingDown) {
        text.wipe_y = int16_t(text.wipe_y + kRowsPerPass);
        gfx_hline(text.wipe_y, kLineLeft, kLineRight, 0);
    } else {
        text.wipe_y = int16_t(text.wipe_y - kRowsPerPass);
        gfx_hline(int16_t(text.wipe_y + 1), kLineLeft, kLineRight, 0);
    }
}
