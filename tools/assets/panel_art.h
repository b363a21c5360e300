// The lower panel: six rows of colour 0 with a small ornament at x 149 to 160, a solid line,
// then a bevelled plate with the release's name in small chrome letters, colours 0, 1, 16-31.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/assets/canvas.h"

Canvas intro_panel_canvas();
std::vector<uint8_t> intro_panel_bytes();
