// The keys of live playback, as a terminal sends them (the web page sends the same bytes).
#pragma once
#include <string_view>
#include <vector>

namespace playback {

enum class LiveKey {
    kNextOrder,
    kPreviousOrder,
    kTempoUp,
    kTempoDown,
    kVolumeUp,
    kVolumeDown,
    kQuit
};

// The keys in what the terminal sent, in order; bytes of keys that do nothing are skipped.
std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes);

inline constexpr std::string_view kLiveKeyHelp =
    "keys: n/right next order, p/left previous, +/- tempo, up/down volume, q quit";

}  // namespace playback
