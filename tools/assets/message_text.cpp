/*
 * Cuts the source at its newlines, checks each line's length and characters, and pads it to a full
 * row of cells, so that a cell's place in the result gives its row and column. The first broken
 * rule throws, and nothing partial is returned.
 */
#include "tools/assets/message_text.h"

#include <string>

#include "intro/assets.h"
#include "tools/assets/glyph_art.h"

namespace {

constexpr std::size_t kLineWidth = 28;
constexpr std::size_t kLines = kTextMessageLength / kLineWidth;

bool has_glyph(char c) {
    return c == ' ' || c == 'H' || c == 'S' || c == '*' || small_glyph_rows(c);
}

}  // namespace

std::vector<uint8_t> text_message_bytes(std::string_view source) {
    std::vector<uint8_t> bytes;
    std::size_t line_number = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        const std::string_view line = source.substr(0, end);
        // Without a final newline the rest is the last line. A final newline adds no line, but a
        // blank line counts.
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++line_number;
        const std::string where = "message line " + std::to_string(line_number);
        if (line.size() > kLineWidth) {
            throw std::runtime_error(where + " is longer than 28 characters");
        }
        for (char c : line) {
            if (!has_glyph(c)) {
                throw std::runtime_error(where + " has a character with no glyph: '" + c + "'");
            }
        }
        // An odd remainder goes to the right: 13 characters get 7 spaces before and 8 after.
        const std::size_t left = (kLineWidth - line.size()) / 2;
        std::string cell_line(left, ' ');
        cell_line += line;
        cell_line.resize(kLineWidth, ' ');
        bytes.insert(bytes.end(), cell_line.begin(), cell_line.end());
    }
    if (line_number != kLines) {
        throw std::runtime_error("message has " + std::to_string(line_number) +
                                 " lines; four pages need 24");
    }
    bytes.push_back(0);
    return bytes;
}
