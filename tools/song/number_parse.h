// Numbers in a song source, checked against their range; a bad one is a SongError.
#pragma once
#include <string>

// A whole decimal number from lo to hi; `what` names it in the message.
long parse_integer(const std::string& word, long lo, long hi, const std::string& what, int line);

// A decimal number with an optional fraction, from lo to hi.
double parse_real(const std::string& word, double lo, double hi, const std::string& what, int line);
