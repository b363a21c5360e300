// The live modes' shared pieces: the listener's keys through the player's control operations,
// and the song's status.
#include "playback/live/control.h"

#include <algorithm>

#include "player/control.h"
#include "player/sequencer.h"

namespace playback {
namespace {

constexpr uint8_t kTempoStep = 5;
constexpr uint8_t kVolumeStep = 16;
constexpr uint16_t kKeepSpeed = 0xFF;  // a speed of 32 or more leaves the speed alone
constexpr uint8_t kFullVolume = 0xFF;
constexpr uint8_t kFastestTempo = 0xFF;
constexpr uint8_t kSlowestTempo = 32;
constexpr uint8_t kJumpPending = 0x40;

// The order entry playing now, or the one the next row tick goes to when a jump is pending, so
// that seeks made within one row add up.
uint8_t target_order() {
    return seq.row & kJumpPending ? uint8_t(seq.order + 1) : seq.order;
}

// The nearest earlier order entry that plays, or the first entry.
uint8_t previous_order(uint8_t order) {
    for (int entry = int(order) - 1; entry >= 0; --entry) {
        if (!(seq.order_list[size_t(entry)] & 0x80)) {
            return uint8_t(entry);
        }
    }
    return 0;
}

}  // namespace

LiveStatus live_status(double seconds, const import::SongOrigin* origin, ChannelMeters& meters) {
    LiveStatus status;
    const uint32_t position = player_get_position();
    import::SongPlace place{uint8_t(position >> 16), uint8_t(position >> 8),
                            uint8_t(position & 0x3F)};
    status.song_length = uint8_t(position >> 24);
    // The song set up, its first row not yet read: it stands where its first row tick goes.
    if (seq.tick_count == 0 && (seq.row & kJumpPending)) {
        const auto next = uint8_t(seq.order + 1);
        const uint8_t order = next < status.song_length ? next : 0;
        place = {order, uint8_t(seq.order_list[order] & 0x7F), seq.break_row};
    }
    status.module_order = place.order;
    status.module_pattern = place.pattern;
    status.module_row = place.row;
    if (origin) {
        place = origin->mod_place(place);
        status.song_length = uint8_t(origin->mod_order.back() + 1);
    }
    status.order = place.order;
    status.pattern = place.pattern;
    status.row = place.row;
    const uint16_t tempo = player_get_tempo();
    status.speed = uint8_t(tempo);
    status.tempo = uint8_t(tempo >> 8);
    status.volume = uint8_t(player_get_volume());
    status.seconds = seconds;
    status.channels = meters.measure(seconds);
    return status;
}

LiveStart live_start(const LiveStatus& status) {
    LiveStart start{.order = status.module_order,
                    .row = status.module_row,
                    .seconds = status.seconds,
                    .speed_and_tempo = std::pair(status.speed, status.tempo),
                    .volume = status.volume,
                    .paused = status.paused};
    for (size_t c = 0; c < status.channels.size(); ++c) {
        if (status.channels[c].muted) {
            start.muted = uint16_t(start.muted | (1u << c));
        }
    }
    return start;
}

void take_up_settings(const LiveStart& start) {
    if (start.speed_and_tempo) {
        // The speed goes straight to the sequencer: setting it through the control operation
        // would also restart the row's tick count and put a tick before the first row.
        seq.speed = start.speed_and_tempo->first;
        player_set_tempo(kKeepSpeed, start.speed_and_tempo->second);
    }
    if (start.volume) {
        player_set_volume(*start.volume, player_get_volume() >> 8);
    }
    for (int c = 0; c < std::min<int>(seq.channel_count, kChannelSlots); ++c) {
        seq.channels[size_t(c)].muted = (start.muted >> c) & 1;
    }
}

void live_carry_out(LiveKey key, std::optional<LiveEnd>& end) {
    if (const auto channel = muted_channel(key)) {
        if (*channel < seq.channel_count) {
            Channel& muted = seq.channels[size_t(*channel)];
            muted.muted = !muted.muted;
        }
        return;
    }
    const uint16_t tempo = player_get_tempo() >> 8;
    const uint16_t volume = player_get_volume();
    switch (key) {
        case LiveKey::kNextOrder:
            player_set_position(uint16_t(target_order() + 1), 0);
            break;
        case LiveKey::kPreviousOrder:
            player_set_position(previous_order(target_order()), 0);
            break;
        case LiveKey::kTempoUp:
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::min(tempo + kTempoStep, int(kFastestTempo))));
            break;
        case LiveKey::kTempoDown:
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::max(tempo - kTempoStep, int(kSlowestTempo))));
            break;
        case LiveKey::kVolumeUp:
            player_set_volume(uint16_t(std::min((volume & 0xFF) + kVolumeStep, int(kFullVolume))),
                              volume >> 8);
            break;
        case LiveKey::kVolumeDown:
            player_set_volume(uint16_t(std::max((volume & 0xFF) - kVolumeStep, 0)), volume >> 8);
            break;
        case LiveKey::kQuit:
            end = LiveEnd::kQuit;
            break;
        case LiveKey::kNextSong:
            end = LiveEnd::kNextSong;
            break;
        case LiveKey::kPreviousSong:
            end = LiveEnd::kPreviousSong;
            break;
        default:
            break;
    }
}

}  // namespace playback
