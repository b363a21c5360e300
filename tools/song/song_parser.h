// Reads the text form of a song (see README.md beside this file).
#pragma once
#include <string_view>

#include "tools/song/song.h"

// Throws SongError with the line number and a message for the first mistake found.
Song parse_song(std::string_view text);
