// Packs a pattern's 64 rows into the module's event stream, size word first.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/song/song.h"

// Each non-empty cell becomes a flag byte (channel and the fields present) and its fields in the
// order note, instrument, volume, command, parameter; each row ends with a 00h byte.
std::vector<uint8_t> pack_pattern(const Pattern& pattern);
