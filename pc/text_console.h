// DOS standard output on the 80 x 25 text screen at B800:0000, as a teletype: characters go at
// the cursor with attribute 07h, CR returns to column 0, LF moves down a line, BS moves back,
// a full line wraps and the screen scrolls up at the bottom. The cursor lives in the BIOS data
// area (0040:0050 column, 0040:0051 row).
#pragma once
#include <string_view>

namespace pc {

class Memory;

void text_console_write(Memory& memory, std::string_view text);
void text_console_clear(Memory& memory);  // spaces with attribute 07h, cursor home

}  // namespace pc
