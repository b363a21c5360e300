/*
 * Plays one song as the virtual machine's foreground program and cuts the card's output down to
 * the song's own bytes. program() loads and starts the song, then carries out queued keys until
 * end_ is set, while heard(), called from the machine's audio callback during the same run, counts
 * the bytes played. That count tells the loop when the repeats are over. outcome() is read once
 * the run has ended.
 */
#include "playback/live/session.h"

#include <algorithm>

#include "pc/program.h"
#include "playback/live/control.h"
#include "playback/messages.h"
#include "playback/song_end.h"
#include "player/control.h"
#include "player/lifecycle.h"
#include "player/module_block.h"
#include "player/sequencer.h"

namespace playback {
namespace {

constexpr int kSpinsPerLook = 1000;     // the foreground takes the keys every 0.2 ms
constexpr uint64_t kSilentRing = 1024;  // the card plays the cleared ring before the song
constexpr double kPicosecondsPerSecond = 1e12;

// The song's output samples for `passes` passes from `start`, found by a run of the sequencer
// alone; the player's start sets the song up afresh afterwards.
std::optional<uint64_t> samples_of_passes(uint16_t block, uint16_t mixing_rate_hz, int passes,
                                          const std::optional<LiveStart>& start) {
    if (!seq_check_module(block, mixing_rate_hz)) {
        return std::nullopt;
    }
    const auto restart = [mixing_rate_hz] { seq_setup_song(mixing_rate_hz); };
    if (start) {
        return song_end_from(start->order, start->row, passes, restart);
    }
    restart();
    return find_song_end(passes).samples;
}

}  // namespace

void LiveSession::program(const pc::Machine& machine) {
    const std::optional<uint16_t> block = load_module_block(options_.module);
    if (!block) {
        outcome_ = Outcome::kNoMemory;
        return;
    }
    if (options_.repeat) {
        song_samples_ =
            samples_of_passes(*block, options_.mixing_rate_hz, *options_.repeat, options_.start);
    }
    if (player_init() != 0) {
        outcome_ = Outcome::kNoCard;
    }
    started_at_ = machine.now();  // the card's test sounds lie before, the song after
    playing_ = true;
    if (outcome_ == Outcome::kPlayed && player_start(*block, options_.mixing_rate_hz) != 0) {
        outcome_ = Outcome::kRefused;
    }
    if (outcome_ != Outcome::kPlayed) {
        pc::dos_release(*block);
        return;
    }
    if (options_.start) {
        player_set_position(options_.start->order, options_.start->row);
        take_up_settings(*options_.start);
    }
    // Set only after the move to the start position: play_on_card shows no status while playing()
    // is false, so none is read from the song's own beginning.
    standing_ = true;
    while (!end_) {
        for (int spin = 0; spin < kSpinsPerLook; ++spin) {
            pc::spin();
        }
        for (; !keys_.empty(); keys_.pop_front()) {
            live_carry_out(keys_.front(), end_);
        }
        // heard() moves heard_bytes_ on while the loop spins. At one byte a sample, 5000 song
        // samples end at byte 6024; an end that a key has just set is kept.
        if (song_samples_ && heard_bytes_ >= kSilentRing + *song_samples_) {
            end_ = end_.value_or(LiveEnd::kPlayed);
        }
    }
    // Cleared before player_stop(), so that heard() drops whatever the card plays while the player
    // stops.
    playing_ = false;
    standing_ = false;
    player_stop();
    pc::dos_release(*block);
}

pc::AudioChunk LiveSession::heard(const pc::AudioChunk& chunk) {
    if (!playing_ || chunk.first < started_at_) {
        return {};
    }
    // Positions count from the player's start, silent ring included. With 1000 bytes before and a
    // chunk of 100, from is 1024 and to is 1100: 24 bytes are skipped, 76 are returned, and their
    // time moves on by 24 sample periods.
    const uint64_t before = heard_bytes_;
    heard_bytes_ += chunk.bytes.size();
    const uint64_t from = std::max(before, kSilentRing);
    const uint64_t to =
        song_samples_ ? std::min(heard_bytes_, kSilentRing + *song_samples_) : heard_bytes_;
    if (to <= from) {
        return {};
    }
    const auto skipped = double(from - before);
    const pc::AudioChunk song{
        chunk.bytes.subspan(size_t(from - before), size_t(to - from)),
        chunk.first + pc::Time(skipped * 1000 * kPicosecondsPerSecond / chunk.rate_millihertz),
        chunk.rate_millihertz};
    sound_from_ = sound_from_.value_or(song.first);
    return song;
}

double LiveSession::song_seconds(pc::Time now) const {
    const double from = options_.start ? options_.start->seconds : 0;
    // Until the first song byte is due this stays at the start's seconds. A start at 30 s whose
    // sound began at 2.5 s gives 31.5 at 4 s.
    return sound_from_ && now > *sound_from_ ? from + pc::to_seconds(now - *sound_from_) : from;
}

LiveStatus LiveSession::status(pc::Time now) {
    return live_status(song_seconds(now), options_.origin, meters_);
}

base::Result<LiveEnd> LiveSession::outcome() const {
    switch (outcome_) {
        case Outcome::kNoMemory:
            return base::Error{options_.file_name + ": " + std::string(kNoRoomMessage)};
        case Outcome::kNoCard:
            return base::Error{std::string(kNoCardMessage)};
        case Outcome::kRefused:
            return base::Error{options_.file_name + ": " + std::string(kRefusedMessage)};
        case Outcome::kPlayed:
            break;
    }
    return end_.value_or(LiveEnd::kQuit);
}

}  // namespace playback
