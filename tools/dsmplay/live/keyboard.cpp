// The terminal as live playback's keyboard: raw, without echo, read without waiting.
#include "tools/dsmplay/live/keyboard.h"

#include <unistd.h>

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
    char bytes[64];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) {
        return {};
    }
    return playback::live_keys_from_bytes({bytes, size_t(got)});
}

}  // namespace dsmplay
