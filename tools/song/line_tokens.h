// Splits one source line into words; a word in double quotes may hold spaces. A comment runs
// from a '#' that starts a word to the end of the line (so the '#' of a note like F#2 is none).
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct LineTokens {
    std::vector<std::string> words;
    bool unterminated_quote = false;
};

LineTokens split_line(std::string_view line);

// Where the line's comment begins, or npos.
size_t comment_start(std::string_view line);
