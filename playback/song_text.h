// How the text fields of a song (its title, its sample names) are shown: the bytes are the
// tracker's, in no declared character set, so every front end cleans them the same way.
#pragma once
#include <string>
#include <string_view>

namespace playback {

// The text with every byte outside printable ASCII shown as '?'.
std::string printable(std::string text);

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above 10FFFFh.
bool valid_utf8(std::string_view text);

}  // namespace playback
