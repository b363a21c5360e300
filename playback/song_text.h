// How the text fields of a song (its title, its sample names) are shown: the bytes are the
// tracker's, in no declared character set, so every front end cleans them the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace playback {

// A zero-padded text field of a module file, up to its first zero byte or the file's end.
std::string text_field(std::span<const uint8_t> file, size_t at, size_t length);

// The text with every byte outside printable ASCII shown as '?'.
std::string printable(std::string text);

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above 10FFFFh.
bool valid_utf8(std::string_view text);

}  // namespace playback
