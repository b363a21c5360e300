// The terminal's side of the live modes: its width and the host's clock.
#include "tools/dsmplay/live/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr size_t kAssumedWidth = 80;  // when the terminal does not say

}  // namespace

double live_host_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t live_terminal_width() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kAssumedWidth;
    }
    return size.ws_col;
}
