// Raw terminal input for live playback: one read per poll, arrow keys as their escape
// sequences.
#include "tools/dsmplay/live_keys.h"

#include <unistd.h>

std::optional<LiveKey> live_key_from_bytes(std::string_view bytes) {
    if (bytes == "\x1b[C" || bytes == "n") return LiveKey::NextOrder;
    if (bytes == "\x1b[D" || bytes == "p") return LiveKey::PreviousOrder;
    if (bytes == "+" || bytes == "=") return LiveKey::TempoUp;
    if (bytes == "-") return LiveKey::TempoDown;
    if (bytes == "\x1b[A") return LiveKey::VolumeUp;
    if (bytes == "\x1b[B") return LiveKey::VolumeDown;
    if (bytes == "q" || bytes == "Q" || bytes == "\x1b") return LiveKey::Quit;
    return std::nullopt;
}

LiveKeyboard::LiveKeyboard() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;  // a read returns at once, with what has arrived
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

LiveKeyboard::~LiveKeyboard() {
    if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

std::optional<LiveKey> LiveKeyboard::poll() {
    if (!raw_) return std::nullopt;
    char bytes[8];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) return std::nullopt;
    return live_key_from_bytes({bytes, size_t(got)});
}
