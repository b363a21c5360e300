// File names for captures taken by a key in the window: "intro-20261222-161503-042.png", from
// the host's local time to the millisecond, in the current folder.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace host {

std::string timestamped_name(std::chrono::system_clock::time_point when,
                             std::string_view extension);

}  // namespace host
