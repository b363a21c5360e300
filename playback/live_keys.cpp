// The keys of live playback in the bytes a terminal sends: arrow keys as their escape sequences.
#include "playback/live_keys.h"

#include <optional>

namespace playback {
namespace {

// The same byte opens every arrow sequence and is also what the Escape key sends alone, so
// live_keys_from_bytes has to look for the longer form first.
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
        // An escape byte gets here only when no full arrow sequence starts at it.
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
        // The size test guards the read of the byte after the introducer, which must exist before
        // it can be looked up.
        if (bytes.starts_with(kArrowIntroducer) && bytes.size() > kArrowIntroducer.size()) {
            key = arrow_key(bytes[kArrowIntroducer.size()]);
            // All three bytes go even when arrow_key knows no such key. Otherwise the escape of
            // "\x1b[H" would reach plain_key and quit.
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
