// The lines of an instrument block: one synthesis parameter per line, such as "cycle 32".
#pragma once
#include <string>
#include <vector>

#include "tools/song/instrument.h"

// Applies one parameter line (its words) to the instrument; mistakes throw SongError.
void apply_instrument_line(const std::vector<std::string>& words, Instrument& instrument, int line);

// Checks that the finished instrument can be synthesised; `line` is where its block opened.
void check_instrument(const Instrument& instrument, int line);
