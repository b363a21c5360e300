// The fifteen border animation frames: 13 by 15 Images, each 212 bytes with its padding.
// Frame k is frame 0 moved down k rows with wrap-around.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> intro_border_frames_bytes();
