/*
 * Formats a clock reading as a capture's file name, splitting it into whole seconds for the
 * calendar fields and a remainder in milliseconds.
 */
#include "host/output/timestamped_name.h"

#include <cstdio>
#include <ctime>

namespace host {

std::string timestamped_name(std::chrono::system_clock::time_point when,
                             std::string_view extension) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "intro-%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(millis));
    // The extension is appended as given, so the caller supplies its dot.
    return std::string(name) + std::string(extension);
}

}  // namespace host
