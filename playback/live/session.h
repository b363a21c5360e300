// The machine side of live playback, shared by dsmplay's terminal and the web player page: the
// DOS program that loads the module, starts the player, carries out the listener's keys
// through the player's control operations between timer interrupts and stops the song, and
// the song's status while it plays. It knows no terminal and no audio device; play_on_card
// (live/play.h) runs it for the front ends.
//
//     LiveSession session(options);
//     machine.on_audio([&](const pc::AudioChunk& chunk) { out(session.heard(chunk)); });
//     machine.on_frame([&](const pc::Frame&) { session.press(key); show(session.status(now)); });
//     machine.run([&] { session.program(machine); });
//     if (auto outcome = session.outcome(); !outcome) report(outcome.error().message);
#pragma once
#include <deque>
#include <optional>
#include <span>

#include "base/result.h"
#include "pc/machine.h"
#include "playback/live/control.h"
#include "playback/live/keys.h"
#include "playback/live/options.h"
#include "playback/live/status.h"

namespace playback {

class LiveSession {
  public:
    explicit LiveSession(const LiveOptions& options) : options_(options) {}

    void program(const pc::Machine& machine);  // the DOS program, run on `machine`
    // Takes every chunk the card played, and gives the song's part of it, with the time of its
    // first byte: none of the card's test sounds or of the silent ring before the song,
    // nothing after the repeats; so that one song's sound follows the last one's without a gap.
    pc::AudioChunk heard(const pc::AudioChunk& chunk);
    void press(LiveKey key) { keys_.push_back(key); }  // carried out at the program's next look

    // The song plays from where it starts: its status can be read.
    bool playing() const { return standing_; }
    bool sounding() const { return sound_from_.has_value(); }  // the song's sound has begun
    // The song's time, as its sound has been heard: from its first byte on (the start's time
    // then).
    double song_seconds(pc::Time now) const;
    LiveStatus status(pc::Time now);  // while playing

    // After the run: how the song ended, or why it did not play.
    base::Result<LiveEnd> outcome() const;

  private:
    enum class Outcome { kPlayed, kNoMemory, kNoCard, kRefused };

    LiveOptions options_;
    std::deque<LiveKey> keys_;
    ChannelMeters meters_;
    std::optional<LiveEnd> end_;
    pc::Time started_at_ = 0;
    std::optional<pc::Time> sound_from_;  // when the card played the song's first byte
    bool playing_ = false;                // the card plays the song's ring
    bool standing_ = false;     // and the song stands at its start, or has gone on from it
    uint64_t heard_bytes_ = 0;  // what the card played since the start, the silent ring first
    std::optional<uint64_t> song_samples_;  // with a repeat count: how long the passes last
    Outcome outcome_ = Outcome::kPlayed;
};

}  // namespace playback
