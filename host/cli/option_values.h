// Parsers for the values of command-line options. Each returns nothing when the text is not a
// valid value, so the caller can name the option in its message.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace cli {

// A finite decimal number, with nothing after it.
std::optional<double> parse_number(std::string_view text);

// A whole decimal number, with nothing after it.
std::optional<int64_t> parse_integer(std::string_view text);

// "PORT,IRQ,DMA,VERSION" as in "220,7,1,2.01": the port in hexadecimal, the version as
// major.minor with two minor digits; only settings a card of this family can have.
std::optional<pc::SoundBlasterConfig> parse_sound_blaster(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS" in UTC, from 1980 to 2099, as seconds since 1970.
std::optional<int64_t> parse_calendar(std::string_view text);

}  // namespace cli
