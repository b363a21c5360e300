/*
 * Reads a whole word as a number with std::from_chars, which ignores the locale, and then compares
 * it with the caller's range.
 */
#include "tools/song/number_parse.h"

#include <charconv>
#include <sstream>

#include "tools/song/song_error.h"

long parse_integer(const std::string& word, long lo, long hi, const std::string& what, int line) {
    long value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by ptr != end and
    // an empty word by ec.
    if (ec != std::errc() || ptr != end) {
        throw SongError(line, what + " must be a whole number, not '" + word + "'");
    }
    if (value < lo || value > hi) {
        throw SongError(line, what + " must be from " + std::to_string(lo) + " to " +
                                  std::to_string(hi) + ", not " + word);
    }
    return value;
}

namespace {
// std::to_string would show 0.5 as 0.500000; a stream prints 0.5.
std::string shortest(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

double parse_real(const std::string& word, double lo, double hi, const std::string& what,
                  int line) {
    double value = 0;
    const char* end = word.data() + word.size();
    // The fixed format takes no exponent: "1e3" stops at the 'e' and is refused.
    const auto [ptr, ec] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end) {
        throw SongError(line, what + " must be a number, not '" + word + "'");
    }
    if (value < lo || value > hi) {
        throw SongError(
            line, what + " must be from " + shortest(lo) + " to " + shortest(hi) + ", not " + word);
    }
    return value;
}
