// The keys of live playback, as a terminal sends them (the web page sends the same bytes).
#pragma once
#include <optional>
#include <string>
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
    kQuit,
    kPause,  // pauses or resumes
    kNextSong,
    kPreviousSong,
    kSamples,  // the front end shows the sample list instead of the pattern view, or back
    kHelp,     // the front end shows the keys
    // Mute or unmute channels 1 to 16, in order; a terminal's keys 1 to 9 and 0 reach the first
    // ten, the page's meters every one.
    kMuteChannel1,
    kMuteChannel2,
    kMuteChannel3,
    kMuteChannel4,
    kMuteChannel5,
    kMuteChannel6,
    kMuteChannel7,
    kMuteChannel8,
    kMuteChannel9,
    kMuteChannel10,
    kMuteChannel11,
    kMuteChannel12,
    kMuteChannel13,
    kMuteChannel14,
    kMuteChannel15,
    kMuteChannel16,
};

// The mute key of channel `channel` (0 to kMuteChannels - 1), and the channel a key mutes.
inline constexpr int kMuteChannels = 16;
LiveKey mute_key(int channel);
std::optional<int> muted_channel(LiveKey key);

// Splits what a terminal sends into keys, whole: an escape sequence cut between two reads is
// kept until its end arrives, and a lone Esc counts as the quit key only once nothing has
// followed it for kLoneEscapeSeconds.
//
//     KeyReader reader;
//     for (LiveKey key : reader.take(bytes, now)) act(key);   // at every read, even an empty one
class KeyReader {
  public:
    std::vector<LiveKey> take(std::string_view bytes, double now_seconds);

  private:
    std::string pending_;  // the start of an escape sequence, not yet complete
    double pending_since_ = 0;
};

inline constexpr double kLoneEscapeSeconds = 0.05;

// The keys in a whole burst of what the terminal sent, in order; bytes of keys that do nothing
// are skipped, and an escape sequence cut at the end of the burst is dropped.
std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes);

// The keys, one line each, for a help screen; and the short line that fits under a screen.
inline constexpr std::string_view kLiveKeyHelp =
    "keys: n/right next order, p/left previous, +/- tempo, up/down volume, space pause, "
    "1-0 mute, </> song, i samples, h/? keys, q quit";
inline constexpr std::string_view kLiveKeyLines[] = {
    "space      pause and resume",     "n, right   next order entry",
    "p, left    previous order entry", "+, -       tempo up, down",
    "up, down   volume up, down",      "1-9, 0     mute or unmute channels 1-10",
    ">, <       next, previous song",  "i          sample list or pattern view",
    "h, ?       these keys",           "q, Esc     quit",
};

}  // namespace playback
