#include "intro/typewriter.h"

#include "gfx/gfx.h"
#include "intro/assets.h"
#include "pc/program_state.h"

TextState text;

namespace {
const bool text_kept = pc::keep_with_program(text);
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
