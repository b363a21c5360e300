// The two live loops, as every front end plays a song: on the virtual PC through its sound card
// (LiveSession), paced by the front end's sound, or through the high-quality mixer, made in
// short chunks kept a little ahead of the listener. They know no terminal, audio device or
// browser: the front end lends its clock, its sound output, its keys and its status display.
//
//     class Screen final : public playback::LiveFrontEnd { ... };
//     Screen screen;
//     auto played = playback::play_on_card(options, screen);
//     if (!played) std::cerr << "dsmplay: " << played.error().message << '\n';
//     else if (played->end == playback::LiveEnd::kNextSong) ...
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "hq/hq_mixer.h"
#include "pc/machine.h"
#include "playback/live/control.h"
#include "playback/live/keys.h"
#include "playback/live/options.h"
#include "playback/live/status.h"

namespace playback {

class LiveFrontEnd {
  public:
    virtual ~LiveFrontEnd() = default;

    virtual double host_seconds() = 0;  // a monotonic clock
    // Sound handed to the output and not yet heard; nothing when there is no output, and then
    // the host's clock alone sets the pace.
    virtual std::optional<double> queued_seconds() = 0;
    // The song's bytes as the card played them (card play), the rate in the chunk; `speaker_on`
    // false: play silence. Songs played one after the other follow each other without a gap.
    virtual void play(const pc::AudioChunk& chunk, bool speaker_on) = 0;
    // Frames of the high-quality mix (hq play): interleaved left and right.
    virtual void play(std::span<const int16_t> frames) = 0;
    // The keys pressed since the last call; Quit among them once the listener asked to stop.
    virtual std::vector<LiveKey> keys() = 0;
    virtual void show(const LiveStatus& status) = 0;  // about ten times a second, and paused
    // The listener paused (true) or resumed: an output that can should fall silent at once and
    // keep what it holds for the resume.
    virtual void pause(bool /*paused*/) {}
    // Gives the thread away for `seconds`, which may be 0 (card play asks at every frame).
    virtual void wait(double seconds) = 0;
};

struct LivePlayed {
    double seconds = 0;  // of the song, heard
    LiveEnd end = LiveEnd::kPlayed;
};

// Each plays until the listener quits or goes to another song, or the options' repeats are
// over, and says how long and how it ended, or what went wrong (with the file's name where it
// matters). The pause key stops the song's time and sound until it is pressed again.
base::Result<LivePlayed> play_on_card(const LiveOptions& options, LiveFrontEnd& front_end);
// `options.mixing_rate_hz` is the rate the player follows the mix at (hq::sequencer_rate_hz).
base::Result<LivePlayed> play_hq(const LiveOptions& options, const hq::Settings& settings,
                                 LiveFrontEnd& front_end);

}  // namespace playback
