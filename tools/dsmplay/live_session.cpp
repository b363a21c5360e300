/*
 * Plays one module on the virtual PC while the listener's keys steer it, until Quit or until the
 * asked number of passes has been heard. The program loads the module, measures the song with a
 * dry run of the sequencer if passes were asked for, starts the player, and then alternates
 * between spinning and carrying out the queued keys. Meanwhile the card's output is counted in
 * heard_bytes_, and that count, not the sequencer's position, decides when the passes are over. A
 * step that fails is kept in outcome_, which is later turned into the message for the user.
 */
#include "tools/dsmplay/live_session.h"

#include <algorithm>

#include "pc/program.h"
#include "player/control.h"
#include "player/lifecycle.h"
#include "player/module_block.h"
#include "player/sequencer.h"
#include "tools/dsmplay/song_end.h"

namespace {

constexpr int kSpinsPerLook = 1000;  // the foreground takes the keys every 0.2 ms
constexpr uint8_t kTempoStep = 5;
constexpr uint8_t kVolumeStep = 16;
constexpr uint16_t kKeepSpeed = 0xFF;  // a speed of 32 or more leaves the speed alone
constexpr uint8_t kFullVolume = 0xFF;
constexpr uint8_t kFastestTempo = 0xFF;
constexpr uint8_t kSlowestTempo = 32;
constexpr uint8_t kJumpPending = 0x40;
constexpr uint64_t kSilentRing = 1024;  // the card plays the cleared ring before the song

// A looped sample sounds for as long as it is set; one without a loop stops counting once its
// position reaches the end. A sample_end of zero means that there is nothing to play.
bool sounding(const Channel& channel) {
    return channel.sample_end != 0 &&
           (channel.loop_end != 0 || channel.position < channel.sample_end);
}

LiveStatus current_status(double seconds) {
    LiveStatus status;
    // Four fields share the 32 bits: 0x20050310 is row 16, pattern 3, order 5 and song length 32.
    // The row keeps only its low six bits, 0 to 63.
    const uint32_t position = player_get_position();
    status.row = uint8_t(position & 0x3F);
    status.pattern = uint8_t(position >> 8);
    status.order = uint8_t(position >> 16);
    status.song_length = uint8_t(position >> 24);
    const uint16_t tempo = player_get_tempo();
    status.speed = uint8_t(tempo);
    status.tempo = uint8_t(tempo >> 8);
    status.volume = uint8_t(player_get_volume());
    status.seconds = seconds;
    for (uint16_t c = 0; c < seq.channel_count; ++c) {
        const Channel& channel = seq.channels[c];
        // A silent channel still adds a zero, so that the index in levels stays the channel's
        // number.
        status.levels.push_back(sounding(channel) ? channel.output_volume : 0);
    }
    return status;
}

// The order entry playing now, or the one the next row tick goes to when a jump is pending, so
// that seeks made within one row add up.
uint8_t target_order() {
    // With order 4 and a jump pending the target is 5. The cast makes 0xFF wrap to 0, the first
    // entry.
    return seq.row & kJumpPending ? uint8_t(seq.order + 1) : seq.order;
}

// The nearest earlier order entry that plays, or the first entry.
uint8_t previous_order(uint8_t order) {
    // The counter is an int so that it can fall below zero and end the loop. Entries with bit 80h
    // set are passed over: from order 3, with entry 2 so marked and entry 1 not, the answer is 1.
    for (int entry = int(order) - 1; entry >= 0; --entry) {
        if (!(seq.order_list[size_t(entry)] & 0x80)) {
            return uint8_t(entry);
        }
    }
    return 0;
}

void carry_out(LiveKey key, bool& quit) {
    const uint16_t tempo = player_get_tempo() >> 8;
    const uint16_t volume = player_get_volume();
    switch (key) {
        case LiveKey::NextOrder:
            player_set_position(uint16_t(target_order() + 1), 0);
            break;
        case LiveKey::PreviousOrder:
            player_set_position(previous_order(target_order()), 0);
            break;
        case LiveKey::TempoUp:
            // The sum is an int, so it is clamped before it is narrowed: 253 + 5 gives 258 and
            // then 255, not 2.
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::min(tempo + kTempoStep, int(kFastestTempo))));
            break;
        case LiveKey::TempoDown:
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::max(tempo - kTempoStep, int(kSlowestTempo))));
            break;
        case LiveKey::VolumeUp:
            // The volume word holds two bytes. Only the low one is stepped; the high one goes back
            // unchanged as the second argument.
            player_set_volume(uint16_t(std::min((volume & 0xFF) + kVolumeStep, int(kFullVolume))),
                              volume >> 8);
            break;
        case LiveKey::VolumeDown:
            player_set_volume(uint16_t(std::max((volume & 0xFF) - kVolumeStep, 0)), volume >> 8);
            break;
        case LiveKey::Quit:
            quit = true;
            break;
    }
}

// The song's output samples for `passes` passes, found by a run of the sequencer alone; the
// player's start sets the song up afresh afterwards.
std::optional<uint64_t> samples_of_passes(uint16_t block, uint16_t mixing_rate_hz, int passes) {
    // The sequencer is set up only for a block that passes the check; otherwise there is no length
    // to report.
    if (!seq_check_module(block)) {
        return std::nullopt;
    }
    seq_setup_song(mixing_rate_hz);
    return find_song_end(passes).samples;
}

}  // namespace

void LiveSession::program(const pc::Machine& machine) {
    const std::optional<uint16_t> block = load_module_block(options_.module);
    if (!block) {
        outcome_ = Outcome::NoMemory;
        return;
    }
    if (options_.repeat) {
        // Has to come before player_start, because the dry run moves the same sequencer state that
        // playing uses.
        song_samples_ = samples_of_passes(*block, options_.mixing_rate_hz, *options_.repeat);
    }
    if (player_init() != 0) {
        outcome_ = Outcome::NoCard;
    }
    started_at_ = machine.now();  // the card's test sounds lie before, the song after
    playing_ = true;
    if (outcome_ == Outcome::Played && player_start(*block, options_.mixing_rate_hz) != 0) {
        outcome_ = Outcome::Refused;
    }
    // The block was allocated by now, so a failed start has to release it before leaving.
    if (outcome_ != Outcome::Played) {
        pc::dos_release(*block);
        return;
    }
    bool quit = false;
    // The count is in bytes, one for each sample: a song of 22050 samples ends after 1024 + 22050
    // = 23074 bytes heard. Without a length only Quit ends the loop.
    while (!quit && !(song_samples_ && heard_bytes_ >= kSilentRing + *song_samples_)) {
        for (int spin = 0; spin < kSpinsPerLook; ++spin) {
            pc::spin();
        }
        // The whole queue is emptied at each look, so keys that stand behind a Quit are carried
        // out too.
        for (; !keys_.empty(); keys_.pop_front()) {
            carry_out(keys_.front(), quit);
        }
    }
    // Cleared before the player stops, so that output made while stopping is not counted as song.
    playing_ = false;
    player_stop();
    pc::dos_release(*block);
}

void LiveSession::heard(const pc::AudioChunk& chunk) {
    // Chunks that begin before started_at_ hold the card's test sounds, which would otherwise end
    // the last pass too early.
    if (playing_ && chunk.first >= started_at_) {
        heard_bytes_ += chunk.bytes.size();
    }
}

LiveStatus LiveSession::status(pc::Time now) const {
    return current_status(song_seconds(now));
}

std::optional<std::string> LiveSession::failure() const {
    switch (outcome_) {
        case Outcome::NoMemory:
            return "dsmplay: " + options_.file_name + ": too large for the virtual PC's memory";
        case Outcome::NoCard:
            return std::string("dsmplay: no sound card answered on the virtual PC");
        case Outcome::Refused:
            return "dsmplay: " + options_.file_name + ": the player refused the module";
        case Outcome::Played:
            break;
    }
    return std::nullopt;
}
