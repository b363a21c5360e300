// The library's two string operations: a fill and a copy of a byte count done as 16-bit words
// and, when the count is odd, one last byte, the way the blits and runs move video memory.
#pragma once
#include <cstdint>

#include "pc/program.h"

void gfx_fill_words(pc::FarPtr to, uint8_t colour, uint16_t bytes);
void gfx_copy_words(pc::FarPtr to, pc::FarPtr from, uint16_t bytes);
