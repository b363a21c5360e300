// Puts a module's bytes into a block of conventional memory allocated by paragraphs, as the
// player wants it: whole, paragraph aligned, addressed by its segment.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

// The block's segment, or nullopt when DOS has no block that large.
std::optional<uint16_t> load_module_block(std::span<const uint8_t> module);
