// One channel's cell of a pattern row: "C#2 05 48 A0F", with "---", ".." and "..." for absent
// fields; an all-blank cell is an empty one.
#pragma once
#include <string_view>

#include "tools/song/song.h"

// Instruments must be defined in `song` before a cell names them; mistakes throw SongError.
Cell parse_cell(std::string_view text, const Song& song, int line);
