// Raw terminal input for live playback: one read per poll, arrow keys as their escape
// sequences.
#include "tools/dsmplay/live_keys.h"

#include <unistd.h>

#include <optional>

namespace {

// A lone ESC byte is the quit key, yet the same byte opens each arrow sequence, so
// live_keys_from_bytes tests for the introducer first.
constexpr char kEscape = '\x1b';
constexpr std::string_view kArrowIntroducer = "\x1b[";

std::optional<LiveKey> arrow_key(char final_byte) {
    switch (final_byte) {
        case 'A':
            return LiveKey::VolumeUp;
        case 'B':
            return LiveKey::VolumeDown;
        case 'C':
            return LiveKey::NextOrder;
        case 'D':
            return LiveKey::PreviousOrder;
        default:
            return std::nullopt;
    }
}

std::optional<LiveKey> plain_key(char byte) {
    switch (byte) {
        case 'n':
            return LiveKey::NextOrder;
        case 'p':
            return LiveKey::PreviousOrder;
        case '+':
        case '=':
            return LiveKey::TempoUp;
        case '-':
            return LiveKey::TempoDown;
        case 'q':
        case 'Q':
        case kEscape:
            return LiveKey::Quit;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes) {
    std::vector<LiveKey> keys;
    while (!bytes.empty()) {
        std::optional<LiveKey> key;
        // The longer form is tried first, and only when a byte follows the introducer, which keeps
        // the index below in range. "\x1b[A" gives VolumeUp and takes three bytes; "\x1b[H" takes
        // three as well but adds no key, so its H is not read as a plain key.
        if (bytes.starts_with(kArrowIntroducer) && bytes.size() > kArrowIntroducer.size()) {
            key = arrow_key(bytes[kArrowIntroducer.size()]);
            bytes.remove_prefix(kArrowIntroducer.size() + 1);
        } else {
            key = plain_key(bytes.front());
            bytes.remove_prefix(1);
        }
        if (key) {
            keys.push_back(*key);
        }
    }
    return keys;
}

LiveKeyboard::LiveKeyboard() {
    // When stdin is a pipe or a file, raw_ stays false: poll then reads nothing, and the
    // destructor has no settings to put back.
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) {
        return;
    }
    termios raw = saved_;
    // Without ICANON a key arrives before Enter is pressed. ISIG is left as it was, so Ctrl-C goes
    // on raising SIGINT where the terminal had that on.
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;  // a read returns at once, with what has arrived
    raw.c_cc[VTIME] = 0;
    // Set only when the change took effect; both poll and the destructor go by it.
    raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

LiveKeyboard::~LiveKeyboard() {
    if (raw_) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
}

std::vector<LiveKey> LiveKeyboard::poll() {
    if (!raw_) {
        return {};
    }
    char bytes[64];
    // Takes at most 64 bytes; what is left over waits in the terminal for the next poll.
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    // Zero means that no key is waiting and a negative count that the read failed; both count as
    // no keys.
    if (got <= 0) {
        return {};
    }
    return live_keys_from_bytes({bytes, size_t(got)});
}
