// The typewriter panel: writes `text_message` one glyph per pass, 28 glyphs to a line and 6
// lines to a page, holds a full page for 300 passes, wipes it with a line that sweeps down and
// back up, then starts the next page; after the last page the text starts again.
//
//     text_step();   // once per frame-loop pass
//
// The state is the one instance `text`, kept with the program's run (pc/program_state.h).
#pragma once
#include <cstdint>

#include "pc/program.h"

enum TextMode : int16_t { kTextWriting = 0, kTextWipingDown = 1, kTextWipingUp = 2 };

inline constexpr int16_t kTextFirstCellX = 30;
inline constexpr int16_t kTextFirstLineY = 80;

struct TextState {
    int16_t x = kTextFirstCellX;  // x of the next glyph cell
    int16_t y = kTextFirstLineY;  // y of the current line
    int16_t index = 0;            // index in text_message of the next character
    int16_t pause = 0;            // end-of-page pause counter, 0 when no pause runs
    int16_t state = kTextWriting;
    int16_t wipe_y = kTextFirstLineY;  // row of the wipe line
};

extern constinit thread_local TextState text;

void text_step();
void text_draw_glyph();
void text_wipe_step();
pc::FarPtr text_glyph_for(char character);
