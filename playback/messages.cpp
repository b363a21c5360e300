/*
 * Words the report of a played song; only the seconds pass through the fixed buffer, so long names
 * stay whole.
 */
#include "playback/messages.h"

#include <cstdio>

namespace playback {

std::string played_message(const std::string& file_name, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, ": played %.1f s", seconds);
    return file_name + text;
}

}  // namespace playback
