// The keys of live playback in the bytes a terminal sends: arrow keys as their escape sequences.
#include "playback/live/keys.h"

#include <optional>

namespace playback {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::string_view kArrowIntroducer = "\x1b[";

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
    switch (byte) {
        case 'n':
            return LiveKey::kNextOrder;
        case 'p':
            return LiveKey::kPreviousOrder;
        case '+':
        case '=':
            return LiveKey::kTempoUp;
        case '-':
            return LiveKey::kTempoDown;
        case 'q':
        case 'Q':
        case kEscape:
            return LiveKey::kQuit;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes) {
    std::vector<LiveKey> keys;
    while (!bytes.empty()) {
        std::optional<LiveKey> key;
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

}  // namespace playback
