// The intro's palette (256 triples) and its colour-cycle table (24 triples), 8-bit components.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> intro_palette_bytes();
std::vector<uint8_t> intro_cycle_table_bytes();
