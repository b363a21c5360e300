// The typewriter's message from its source text: 24 lines of at most 28 characters, each
// centred in 28 columns, joined without line breaks and closed by a zero byte.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

// Throws std::runtime_error naming the line when the source breaks the page structure.
std::vector<uint8_t> text_message_bytes(std::string_view source);
