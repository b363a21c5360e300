// What the C++20 library gives the command line's parser and the libc++ of Debian's emscripten
// (3.1.6, libc++ 13) does not have yet: std::ranges::any_of and std::ranges::find (libc++ 15)
// and std::from_chars for a double (libc++ 20). The parser is shared with the native programs,
// whose library has all three, so the gap is filled here rather than written around there.
// The browser's build alone force-includes this file before every source (the top
// CMakeLists.txt); the native build never sees it, where these would clash with the library's.
// Delete it, and the -include, when Debian's emscripten brings a libc++ with all three.
#pragma once
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

namespace ranges {
template <typename Range, typename Predicate>
bool any_of(const Range& range, Predicate predicate) {
    return std::any_of(std::begin(range), std::end(range), predicate);
}
template <typename Range, typename T>
auto find(const Range& range, const T& value) {
    return std::find(std::begin(range), std::end(range), value);
}
}  // namespace ranges

// The general format of from_chars: no hexadecimal prefix, no leading white space or '+'.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const std::string text(first, std::find_if(first, last, [](char c) {
                               return c == 'x' || c == 'X' || c == ' ' || c == '+';
                           }));
    if (text.empty()) {
        return {first, errc::invalid_argument};
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, errc::invalid_argument};
    }
    if (errno == ERANGE) {
        return {first + (end - text.c_str()), errc::result_out_of_range};
    }
    value = parsed;
    return {first + (end - text.c_str()), errc()};
}

}  // namespace std
