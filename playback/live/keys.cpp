// The keys of live playback in the bytes a terminal sends: arrow keys as their escape sequences
// (CSI "ESC [ A" or, in the terminal's application mode, SS3 "ESC O A"), read whole across reads.
#include "playback/live/keys.h"

#include <limits>

namespace playback {
namespace {

constexpr char kEscape = '\x1b';
constexpr size_t kLongestSequence = 16;  // longer than any key's: the rest is not a key

std::optional<LiveKey> arrow_key(char final_byte) {
    switch (final_byte) {
        case 'A':
            return LiveKey::kVolumeUp;
        case 'B':
            return LiveKey::kVolumeDown;
        case 'C':
            return LiveKey::kNextOrder;
        case 'D':
            return LiveKey::kPreviousOrder;
        default:
            return std::nullopt;
    }
}

std::optional<LiveKey> plain_key(char byte) {
    if (byte >= '1' && byte <= '9') {
        return mute_key(byte - '1');
    }
    switch (byte) {
        case '0':
            return mute_key(9);
        case 'n':
            return LiveKey::kNextOrder;
        case 'p':
            return LiveKey::kPreviousOrder;
        case '+':
        case '=':
            return LiveKey::kTempoUp;
        case '-':
            return LiveKey::kTempoDown;
        case ' ':
            return LiveKey::kPause;
        case '>':
            return LiveKey::kNextSong;
        case '<':
            return LiveKey::kPreviousSong;
        case 'i':
        case 'I':
            return LiveKey::kSamples;
        case 'h':
        case 'H':
        case '?':
            return LiveKey::kHelp;
        case 'q':
        case 'Q':
            return LiveKey::kQuit;
        default:
            return std::nullopt;
    }
}

bool final_byte(char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

LiveKey mute_key(int channel) {
    return LiveKey(int(LiveKey::kMuteChannel1) + channel);
}

std::optional<int> muted_channel(LiveKey key) {
    if (key < LiveKey::kMuteChannel1 || key > LiveKey::kMuteChannel16) {
        return std::nullopt;
    }
    return int(key) - int(LiveKey::kMuteChannel1);
}

std::vector<LiveKey> KeyReader::take(std::string_view bytes, double now_seconds) {
    const bool had_pending = !pending_.empty();
    const std::string text = pending_ + std::string(bytes);
    pending_.clear();
    std::vector<LiveKey> keys;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != kEscape) {
            if (const auto key = plain_key(text[i])) {
                keys.push_back(*key);
            }
            ++i;
            continue;
        }
        // An escape sequence: ESC [ parameters final, or ESC O final; ESC before anything else
        // is the Alt of the key that follows, which then counts alone.
        const std::string_view rest = std::string_view(text).substr(i);
        size_t end = 0;  // one past the sequence's final byte, once it has come
        if (rest.size() >= 2 && rest[1] == '[') {
            for (size_t j = 2; j < rest.size() && end == 0; ++j) {
                end = final_byte(rest[j]) ? j + 1 : 0;
            }
        } else if (rest.size() >= 3 && rest[1] == 'O') {
            end = 3;
        } else if (rest.size() >= 2 && rest[1] != 'O') {
            ++i;
            continue;
        }
        if (end == 0) {
            if (rest.size() < kLongestSequence) {
                pending_ = rest;
            }
            break;
        }
        if (const auto key = end == 3 ? arrow_key(rest[2]) : std::nullopt) {
            keys.push_back(*key);  // longer sequences (modified keys, function keys) do nothing
        }
        i += end;
    }
    if (pending_.empty()) {
        return keys;
    }
    if (!(had_pending && i == 0)) {
        pending_since_ = now_seconds;
    }
    if (now_seconds - pending_since_ >= kLoneEscapeSeconds) {
        if (pending_ == std::string_view(&kEscape, 1)) {
            keys.push_back(LiveKey::kQuit);
        }
        pending_.clear();
    }
    return keys;
}

std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes) {
    KeyReader reader;
    std::vector<LiveKey> keys = reader.take(bytes, 0);
    for (const LiveKey key : reader.take({}, std::numeric_limits<double>::infinity())) {
        keys.push_back(key);
    }
    return keys;
}

}  // namespace playback
