// The logo across the top of the screen: the group's name in large slanted chrome letters over
// a perspective floor, background colour 1, colours 16 to 29, last row a solid line.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/assets/canvas.h"

Canvas intro_logo_canvas();
std::vector<uint8_t> intro_logo_bytes();
