/*
 * Cuts text fields out of a song file's raw bytes without reading past its end, and offers the
 * check and the replacement that make such bytes fit to show.
 */
#include "playback/song_text.h"

#include <cstdint>

namespace playback {

std::string text_field(std::span<const uint8_t> file, size_t at, size_t length) {
    std::string text;
    for (size_t i = at; i < at + length && i < file.size() && file[i] != 0; ++i) {
        text += char(file[i]);
    }
    return text;
}

std::string printable(std::string text) {
    for (char& c : text) {
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
            c = '?';
        }
    }
    return text;
}

bool valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i++]);
        if (lead < 0x80) {
            continue;
        }
        // The number of continuation bytes the lead calls for; 0 here means a stray continuation
        // byte, 80h to BFh.
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (more == 0 || lead > 0xF4 || text.size() - i < size_t(more)) {
            return false;
        }
        // The mask keeps the lead's own 5, 4 or 3 code bits. E2h 82h ACh starts as 2, becomes 82h
        // and ends as 20ACh.
        uint32_t code = lead & (0x3Fu >> more);
        for (int k = 0; k < more; ++k) {
            const auto next = uint8_t(text[i++]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kShortest[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return false;
        }
    }
    return true;
}

}  // namespace playback
