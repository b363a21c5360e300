// The terminal as live playback's keyboard: raw, without echo, read without waiting.
#include "tools/dsmplay/live/keyboard.h"

#include <unistd.h>

#include <chrono>
#include <string>

namespace dsmplay {

LiveKeyboard::LiveKeyboard() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) {
        return;
    }
    termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;  // a read returns at once, with what has arrived
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

LiveKeyboard::~LiveKeyboard() {
    if (raw_) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
}

std::vector<playback::LiveKey> LiveKeyboard::poll() {
    if (!raw_) {
        return {};
    }
    std::string bytes;
    char buffer[256];
    for (ssize_t got; (got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, size_t(got));
    }
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return reader_.take(bytes, now);
}

}  // namespace dsmplay
