/*
 * Turns option text into checked values, giving nothing for text that does not fit. The numeric
 * parsers rest on parse_whole, which demands that the whole text be consumed, and then add their
 * own limits. The sound card parser first cuts its text into four fields, and the calendar parser
 * reads fields at fixed positions. The functions keep no state and report no reason, so wording
 * the message is left to the caller.
 */
#include "host/cli/option_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

namespace cli {
namespace {

// The whole text must be the number: no sign other than '-', no spaces, nothing after it.
template <typename T, typename... Format>
std::optional<T> parse_whole(std::string_view text, T value, Format... format) {
    if (text.empty() || text.front() == '+' || text.front() == ' ') {
        return std::nullopt;
    }
    // The type T sets the range: 256 for a uint8_t is an error here, not a wrapped 0. With base
    // 16, "0x220" stops at the x and is refused, as no prefix is taken.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits "a,b,c" into exactly `N` fields.
template <size_t N>
std::optional<std::array<std::string_view, N>> split_fields(std::string_view text, char separator) {
    std::array<std::string_view, N> fields;
    for (size_t i = 0; i < N; ++i) {
        // The last field takes all that is left, further separators included, so a surplus field
        // must fail in the caller's parsing of that last one.
        size_t end = i + 1 < N ? text.find(separator) : text.size();
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        fields[i] = text.substr(0, end);
        // After the last field `end` is the text's size, and removing one more character than
        // there are would be undefined.
        text.remove_prefix(std::min(text.size(), end + 1));
    }
    if (std::ranges::any_of(fields, [](std::string_view f) { return f.empty(); })) {
        return std::nullopt;
    }
    return fields;
}

template <typename T, size_t N>
bool one_of(T value, const std::array<T, N>& allowed) {
    return std::ranges::find(allowed, value) != allowed.end();
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
    auto value = parse_whole<double>(text, 0.0);
    // from_chars also reads "inf" and "nan", which would upset later range checks.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> parse_integer(std::string_view text) {
    return parse_whole<int64_t>(text, 0);
}

std::optional<pc::SoundBlasterConfig> parse_sound_blaster(std::string_view text) {
    auto fields = split_fields<4>(text, ',');
    if (!fields) {
        return std::nullopt;
    }
    auto port = parse_whole<uint16_t>((*fields)[0], 0, 16);
    auto irq = parse_whole<uint8_t>((*fields)[1], 0);
    auto dma = parse_whole<uint8_t>((*fields)[2], 0);
    std::string_view version_text = (*fields)[3];
    size_t dot = version_text.find('.');
    // Exactly two characters must follow the first dot: "2.01" has 4 - 1 - 1 = 2, while "2.1" has
    // 1 and is refused.
    if (!port || !irq || !dma || dot == std::string_view::npos ||
        version_text.size() - dot - 1 != 2) {
        return std::nullopt;
    }
    auto major = parse_whole<uint8_t>(version_text.substr(0, dot), 0);
    auto minor = parse_whole<uint8_t>(version_text.substr(dot + 1), 0);
    if (!major || !minor) {
        return std::nullopt;
    }
    // The major number goes in the high byte: "2.01" becomes 2 << 8 | 1 = 0x0201, the form
    // kVersions lists.
    auto version = uint16_t(*major << 8 | *minor);

    constexpr std::array<uint16_t, 6> kPorts{0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
    constexpr std::array<uint8_t, 4> kIrqs{2, 3, 5, 7};
    constexpr std::array<uint8_t, 3> kDmas{0, 1, 3};
    constexpr std::array<uint16_t, 5> kVersions{0x0105, 0x0200, 0x0201, 0x0302, 0x0405};
    if (!one_of(*port, kPorts) || !one_of(*irq, kIrqs) || !one_of(*dma, kDmas) ||
        !one_of(version, kVersions)) {
        return std::nullopt;
    }
    return pc::SoundBlasterConfig{true, *port, *irq, *dma, version};
}

std::optional<int64_t> parse_calendar(std::string_view text) {
    // Fixed positions: YYYY-MM-DDTHH:MM:SS.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    auto field = [&](size_t at, size_t length) {
        return parse_whole<int>(text.substr(at, length), 0);
    };
    auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    if (*year < 1980 || *year > 2099 || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                     std::chrono::day(unsigned(*day))};
    // Catches days the month lacks, leap years considered: 2024-02-29 passes and 2023-02-29 does
    // not.
    if (!date.ok()) {
        return std::nullopt;
    }
    // 1980-01-01T00:00:00 is day 3652, hence 315532800 seconds. The sum is kept in 64 bits because
    // later years exceed a signed 32-bit count.
    int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    return days * 86400 + int64_t(*hour) * 3600 + int64_t(*minute) * 60 + *second;
}

}  // namespace cli
