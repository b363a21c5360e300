// The whole road from a song's text to its module bytes.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Parses, synthesises every instrument and writes the module. Throws SongError for the first
// mistake (line 0 when it concerns the module as a whole).
std::vector<uint8_t> compile_song(std::string_view text);
