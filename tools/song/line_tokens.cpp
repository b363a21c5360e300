/*
 * Cuts a line into words in one pass from left to right, stopping at a comment or an unclosed
 * quote.
 */
#include "tools/song/line_tokens.h"

size_t comment_start(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return i;
        }
    }
    return std::string_view::npos;
}

LineTokens split_line(std::string_view line) {
    LineTokens out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so lines ending in CR LF give the same words.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                out.unterminated_quote = true;
                break;
            }
            // The quotes are dropped, and "" still yields a word, an empty one.
            out.words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\r') {
                ++end;
            }
            out.words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}
