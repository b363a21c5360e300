// MOD cells to DSM events, effect by effect, each channel followed as the tracker plays it.
#include "import/mod_rows.h"

#include <algorithm>

#include "import/mod_pitch.h"
#include "import/mod_samples.h"

namespace import {

namespace {

// The tracker's slides stop at these periods.
constexpr int kLowestPeriod = 113;
constexpr int kHighestPeriod = 856;
constexpr int kOffsetUnit = 256;

uint8_t high(uint8_t param) {
    return uint8_t(param >> 4);
}
uint8_t low(uint8_t param) {
    return uint8_t(param & 0x0F);
}
bool is_extended(const mod::Cell& cell, uint8_t sub) {
    return cell.command == fx::kExtended && high(cell.param) == sub;
}
bool is_extended(const DsmEvent& e, uint8_t sub) {
    return e.has_effect && e.command == fx::kExtended && high(e.param) == sub;
}
bool sets_speed(const mod::Cell& cell) {
    return cell.command == fx::kSpeed && cell.param != 0;
}
bool free_effect(const mod::Cell& cell) {
    return cell.command == 0 && cell.param == 0;
}
bool slides_to_note(const ModSong& song, const mod::Cell& cell) {
    return !song.ultimate &&
           (cell.command == fx::kTonePorta || cell.command == fx::kTonePortaSlide);
}
bool has_sample(const ModSong& song, const mod::Cell& cell) {
    return cell.sample != 0 && cell.sample <= song.samples.size();
}
uint8_t sample_volume(const ModSong& song, uint8_t sample) {
    return std::min<uint8_t>(song.samples[size_t(sample) - 1].volume, mod::kMaxVolume);
}

// The speed an F cell sets, or 0. The 15-sample layout knows no tempo: every F sets the speed,
// which DSM's F can set up to 31.
uint8_t speed_of(const ModSong& song, const mod::Cell& cell) {
    if (cell.command != fx::kSpeed || cell.param == 0) {
        return 0;
    }
    if (song.tagless) {
        return std::min<uint8_t>(cell.param, fx::kFirstTempo - 1);
    }
    return cell.param < fx::kFirstTempo ? cell.param : 0;
}

// What the whole row does, read before its cells convert.
struct RowShape {
    uint8_t speed = 6;           // after the row's own speed commands
    int ticks = 6;               // the tracker's ticks of the row, its pattern delay included
    bool break_cleared = false;  // a jump in a later channel than the last break clears its row
};

RowShape row_shape(const ModSong& song, int pattern, int row, uint8_t speed) {
    RowShape shape;
    int last_jump = -1, last_break = -1, delay = 0;
    for (int c = 0; c < song.channels; ++c) {
        const mod::Cell& cell = song.cell(pattern, row, c);
        if (const uint8_t s = speed_of(song, cell)) {
            speed = s;
        }
        last_jump = cell.command == fx::kJump ? c : last_jump;
        last_break = cell.command == fx::kBreak ? c : last_break;
        delay = is_extended(cell, fx::kPatternDelay) ? low(cell.param) : delay;
    }
    shape.speed = speed;
    shape.ticks = speed * (delay + 1);
    shape.break_cleared = last_break >= 0 && last_jump > last_break;
    return shape;
}

// A MOD slides the volume by x when both digits are set; DSM would slide down by y and up by x.
uint8_t one_way_slide(uint8_t param) {
    return (high(param) != 0 && low(param) != 0) ? uint8_t(param & 0xF0) : param;
}

// The arpeggio 00y plays note, note, note + y as DSM's 0y0 does; other values keep their order.
void convert_arpeggio(uint8_t p, DsmEvent& e) {
    if (p != 0) {
        e.set_effect(fx::kArpeggio, high(p) == 0 ? uint8_t(low(p) << 4) : p);
    }
}

void convert_extended(const mod::Cell& cell, const RowShape& shape, ChannelMemory& memory,
                      DsmEvent& e, RowTools tools) {
    const uint8_t y = low(cell.param);
    switch (high(cell.param)) {
        case fx::kFineUp:
        case fx::kFineDown:
        case fx::kFineVolumeUp:
        case fx::kFineVolumeDown:
        case fx::kCut:
        case fx::kDelay:
        case fx::kPatternDelay:
            e.set_effect(fx::kExtended, cell.param);
            break;
        case fx::kRetrigger:
            // A retrigger every y ticks becomes the one repeat at tick y; without a note on the
            // row, the channel's last note delayed to tick y restarts it as the retrigger would.
            if (y == 0) {
                break;
            }
            if (e.note != 0) {
                e.set_effect(fx::kExtended, uint8_t(fx::kLoop << 4 | y));
            } else if (memory.note != 0) {
                e.note = memory.note;
                e.set_effect(fx::kExtended, uint8_t(fx::kDelay << 4 | y));
            }
            if (e.has_effect && 2 * y < shape.speed) {
                tools.report.single_retriggers.insert(tools.cell);
            }
            break;
        default:  // loops are unrolled by the walk; the rest are dropped
            break;
    }
}

// The player slides towards the last note, the tracker towards the last one a tone portamento
// gave. When a plain note came between, the target is given again as the note of a tone
// portamento, which changes nothing but the target.
void aim_at_target(const ChannelMemory& memory, DsmEvent& e) {
    if (e.note == 0 && memory.target != memory.note_period) {
        e.note = nearest_note(uint16_t(memory.target)).note;
    }
}

// 9xx with a note: the tracker plays the sample from xx * 256, and from past the end of the
// sample's first playing (its loop end, or its end for a loop from the start) it plays the loop.
// DSM offsets fall on multiples of 256, so the loop is entered at the first one inside it.
void convert_offset(const ModSong& song, uint8_t p, ChannelMemory& memory, DsmEvent& e,
                    RowTools tools) {
    if (p != 0) {
        memory.offset = p;
    }
    if (e.note == 0 || memory.offset == 0) {
        return;
    }
    uint8_t param = memory.offset;
    if (!song.tagless && memory.mod_sample != 0) {
        const auto loop = mod_loop(song.samples[size_t(memory.mod_sample) - 1]);
        const DsmSample& dsm = tools.joined.sample(memory.mod_sample);
        const size_t first_end = (loop && loop->start == 0) ? dsm.loop_start : dsm.loop_end;
        if (loop && dsm.loop_end != 0 && size_t(param) * kOffsetUnit >= first_end) {
            const size_t at = (dsm.loop_start + kOffsetUnit - 1) / kOffsetUnit;
            if (at * kOffsetUnit != dsm.loop_start) {
                tools.report.offsets_past_loop.insert(tools.cell);
            }
            if (at * kOffsetUnit < dsm.loop_end && at <= 0xFF) {
                param = uint8_t(at);
            } else {
                return;  // no offset inside the loop: the note plays from its start
            }
        }
    }
    e.set_effect(fx::kOffset, param);
}

// A sample number without a note (or with a tone portamento's note, which does not restart the
// channel): the tracker sets the sample's volume at once, and the new sample's loop plays when
// the playing one reaches its end or loop end. The same sample only sets its volume.
void change_sample(const ModSong& song, uint8_t sample, ChannelMemory& memory, DsmEvent& e,
                   RowTools tools) {
    if (memory.dsm_sample == 0) {
        e.instrument = sample;  // nothing plays yet: the player's next note plays this one
        memory.dsm_sample = sample;
    } else if (sample == memory.mod_sample) {
        e.volume = sample_volume(song, sample);
    } else if (auto number = tools.joined.join(memory.dsm_sample, sample)) {
        e.instrument = *number;
        memory.dsm_sample = *number;
        tools.report.joined_changes.insert(tools.cell);
    } else {
        e.volume = sample_volume(song, sample);
        tools.report.kept_samples.insert(tools.cell);
    }
    memory.mod_sample = sample;
}

// The sample a cell's note plays: its own, or the one the channel holds, which the player's
// channel may not hold after a change without a note. Then it is given again, at the volume
// the channel has.
void note_sample(const ModSong& song, const mod::Cell& cell, ChannelMemory& memory, DsmEvent& e,
                 RowTools tools) {
    const bool restarts = e.note != 0 && !slides_to_note(song, cell);
    if (has_sample(song, cell) && restarts) {
        e.instrument = cell.sample;
        memory.mod_sample = memory.dsm_sample = cell.sample;
    } else if (has_sample(song, cell)) {
        change_sample(song, cell.sample, memory, e, tools);
    } else if (restarts && memory.mod_sample != 0 && memory.dsm_sample != memory.mod_sample) {
        e.instrument = memory.mod_sample;
        e.volume = memory.volume;
        memory.dsm_sample = memory.mod_sample;
    }
}

DsmEvent convert_cell(const ModSong& song, const mod::Cell& cell, const RowShape& shape,
                      ChannelMemory& memory, RowTools tools) {
    DsmEvent e;
    if (cell.period != 0) {
        e.note = nearest_note(cell.period).note;
    }
    const uint8_t p = cell.param;
    // A tone portamento slides only while its target is still to reach: a note gives one,
    // reaching it ends it.
    const bool target = e.note != 0 ? cell.period != memory.period : memory.target != 0;
    switch (song.ultimate && cell.command != 0 ? cell.command + 0x10 : cell.command) {
        case fx::kArpeggio:
        case 0x11:  // the first Soundtracker's arpeggio
            convert_arpeggio(p, e);
            break;
        case 0x12: {  // the first Soundtracker's bend: up by x and down by y on every tick
            const int down = low(p) - high(p);
            if (down != 0) {
                e.set_effect(down > 0 ? fx::kPortaDown : fx::kPortaUp, uint8_t(std::abs(down)));
            }
            break;
        }
        case fx::kTonePorta:
            if (p != 0) {
                memory.porta_speed = p;
            }
            if (target) {
                e.set_effect(fx::kTonePorta, memory.porta_speed);
                aim_at_target(memory, e);
            }
            break;
        case fx::kTonePortaSlide:
            e.set_effect(target ? fx::kTonePortaSlide : fx::kVolumeSlide, one_way_slide(p));
            if (target) {
                aim_at_target(memory, e);
            }
            break;
        case fx::kPortaUp:
        case fx::kPortaDown:
        case fx::kVibrato:
        case fx::kTremolo:
        case fx::kVolume:
        case fx::kJump:
            e.set_effect(cell.command, p);
            break;
        case fx::kBreak:
            if (!shape.break_cleared) {
                e.set_effect(cell.command, p);
            }
            break;
        case fx::kVibratoSlide:
        case fx::kVolumeSlide:
            e.set_effect(cell.command, one_way_slide(p));
            break;
        case fx::kExtended:
            convert_extended(cell, shape, memory, e, tools);
            break;
        case fx::kSpeed:
            if (p != 0) {
                const uint8_t speed = speed_of(song, cell);
                e.set_effect(fx::kSpeed, speed != 0 ? speed : p);
            }
            break;
        default:
            break;
    }
    note_sample(song, cell, memory, e, tools);
    if (cell.command == fx::kOffset) {
        convert_offset(song, p, memory, e, tools);
    }
    if (e.note != 0) {
        memory.note = e.note;
    }
    return e;
}

// Follows the tracker's volume, period and portamento target through the cell's row.
void follow_cell(const ModSong& song, const mod::Cell& cell, const RowShape& shape,
                 ChannelMemory& m) {
    const int ticks = shape.ticks - 1;  // after the row's first
    const uint8_t p = cell.param, x = high(p), y = low(p);
    if (has_sample(song, cell)) {
        m.volume = sample_volume(song, cell.sample);
    }
    if (cell.period != 0 && slides_to_note(song, cell)) {
        m.target = cell.period == m.period ? 0 : cell.period;
    } else if (cell.period != 0) {
        m.period = cell.period;
    }
    if (cell.period != 0 || (m.target != 0 && slides_to_note(song, cell))) {
        m.note_period = cell.period != 0 ? cell.period : m.target;
    }
    const auto clamp_period = [&](int period) {
        m.period = std::clamp(period, kLowestPeriod, kHighestPeriod);
    };
    const auto slide_volume = [&](int times) {
        m.volume = uint8_t(x != 0 ? std::min(mod::kMaxVolume, m.volume + x * times)
                                  : std::max(0, m.volume - y * times));
    };
    switch (cell.command) {
        case fx::kPortaUp:
            if (!song.ultimate) {
                clamp_period(m.period - p * ticks);
            }
            break;
        case fx::kPortaDown:
            clamp_period(m.period + (song.ultimate ? y - x : p) * ticks);
            break;
        case fx::kTonePorta:
        case fx::kTonePortaSlide:
            if (m.target != 0 && !song.ultimate) {
                const int reach = m.porta_speed * ticks;
                if (std::abs(m.target - m.period) <= reach) {
                    m.period = m.target;
                    m.target = 0;
                } else {
                    m.period += m.target > m.period ? reach : -reach;
                }
            }
            if (cell.command == fx::kTonePortaSlide) {
                slide_volume(ticks);
            }
            break;
        case fx::kVibratoSlide:
        case fx::kVolumeSlide:
            slide_volume(ticks);
            break;
        case fx::kVolume:
            m.volume = std::min<uint8_t>(p, mod::kMaxVolume);
            break;
        case fx::kExtended:
            if (x == fx::kFineUp) {
                clamp_period(m.period - y);
            } else if (x == fx::kFineDown) {
                clamp_period(m.period + y);
            } else if (x == fx::kFineVolumeUp) {
                m.volume = uint8_t(std::min(mod::kMaxVolume, m.volume + y));
            } else if (x == fx::kFineVolumeDown) {
                m.volume = uint8_t(std::max(0, m.volume - y));
            } else if (x == fx::kCut && y < shape.speed) {
                m.volume = 0;
            }
            break;
        default:
            break;
    }
}

// A pattern delay of y rows that DSM's own EEy would play with the row's notes struck again:
// the row set to y + 1 times the speed instead, and the speed set back on the next row, when
// both rows have room for that.
bool delay_as_speed(const ModSong& song, int pattern, int row, uint8_t delay, uint8_t speed) {
    if (row + 1 >= mod::kRowsPerPattern || speed * (delay + 1) >= fx::kFirstTempo) {
        return false;
    }
    bool next_has_room = false;
    for (int c = 0; c < song.channels; ++c) {
        const mod::Cell& here = song.cell(pattern, row, c);
        const mod::Cell& next = song.cell(pattern, row + 1, c);
        if (sets_speed(here) || sets_speed(next) || here.command == fx::kJump ||
            here.command == fx::kBreak || (is_extended(here, fx::kLoop) && low(here.param) != 0)) {
            return false;
        }
        next_has_room = next_has_room || free_effect(next);
    }
    return next_has_room;
}

// Whether the event sets the heard period back to the channel's own at the row's start.
bool resets_period(const DsmEvent& e) {
    const bool slides =
        e.has_effect && (e.command == fx::kTonePorta || e.command == fx::kTonePortaSlide);
    if (e.note != 0 && !slides && !is_extended(e, fx::kDelay)) {
        return true;
    }
    return is_extended(e, fx::kFineUp) || is_extended(e, fx::kFineDown);
}
// Whether the event sets the heard volume back to the channel's own at the row's start.
bool resets_volume(const DsmEvent& e) {
    if ((e.instrument != 0 || e.volume < 0x80) && !is_extended(e, fx::kDelay)) {
        return true;
    }
    return (e.has_effect && e.command == fx::kVolume) || is_extended(e, fx::kFineVolumeUp) ||
           is_extended(e, fx::kFineVolumeDown) || (is_extended(e, fx::kCut) && low(e.param) == 0);
}

// Whether the heard period differs from the channel's at the row's end, after `ticks` ticks.
bool bends_period(const DsmEvent& e, int ticks) {
    if (!e.has_effect || ticks < 2) {
        return false;
    }
    switch (e.command) {
        case fx::kArpeggio: {
            // Effect ticks 1, 2, 3 play the note, note + x, note + y, and round again.
            const int last = (ticks - 2) % 3;
            return (last == 1 && high(e.param) != 0) || (last == 2 && low(e.param) != 0);
        }
        case fx::kVibrato:
        case fx::kVibratoSlide:
            return true;
        default:
            return false;
    }
}

// Effects that act on the whole song rather than their channel, so they may stand in any
// channel of the row when no other of their kind is in it.
bool moves_to_another_channel(std::vector<DsmEvent>& events, size_t from,
                              const std::array<bool, mod::kMaxChannels>& taken) {
    const DsmEvent& e = events[from];
    if (!e.has_effect ||
        (e.command != fx::kJump && e.command != fx::kBreak && e.command != fx::kSpeed)) {
        return false;
    }
    const auto same = std::count_if(events.begin(), events.end(), [&](const DsmEvent& other) {
        return other.has_effect && other.command == e.command;
    });
    if (same != 1) {
        return false;
    }
    for (size_t to = 0; to < events.size(); ++to) {
        if (to != from && !events[to].has_effect && !taken[to]) {
            events[to].set_effect(e.command, e.param);
            return true;
        }
    }
    return false;
}

// After vibrato or arpeggio the tracker plays the channel's own period again on the next row,
// and after tremolo its own volume, whatever that row holds. E10 (a fine slide by 0) sets the
// heard period back on DSM's row tick and changes nothing else; where the row's effect needs
// the slot, a set volume moves to the volume byte, and an effect on the whole song to another
// channel. EA0 does the same for the volume, or else the volume byte with the channel's
// volume.
void restore_heard(std::vector<DsmEvent>& events, const RowContext& context, int pattern, int row,
                   ConversionReport& report) {
    std::array<bool, mod::kMaxChannels> wants{};
    for (size_t c = 0; c < events.size(); ++c) {
        wants[c] = context.channels[c].period_bent && !resets_period(events[c]);
    }
    for (size_t c = 0; c < events.size(); ++c) {
        DsmEvent& e = events[c];
        if (!wants[c]) {
            continue;
        }
        if (e.has_effect && e.command == fx::kVolume) {
            e.volume = std::min<uint8_t>(e.param, mod::kMaxVolume);
        } else if (is_extended(e, fx::kCut) && low(e.param) == 0) {
            e.volume = 0;
        } else if (e.has_effect && !moves_to_another_channel(events, c, wants)) {
            report.held_periods.insert(mod_cell(pattern, row, int(c)));
            continue;
        }
        e.set_effect(fx::kExtended, fx::kFineUp << 4);
    }
    for (size_t c = 0; c < events.size(); ++c) {
        DsmEvent& e = events[c];
        const ChannelMemory& memory = context.channels[c];
        if (!memory.volume_bent || resets_volume(e)) {
            continue;
        }
        if (!e.has_effect) {
            e.set_effect(fx::kExtended, fx::kFineVolumeUp << 4);
        } else {
            e.volume = memory.volume;
        }
    }
}

// What the event leaves bent in DSM when its row ends.
void track_bends(const DsmEvent& e, int ticks, ChannelMemory& memory) {
    const bool acts = e.has_effect && ticks >= 2;
    if (resets_period(e) ||
        (acts && (e.command == fx::kPortaUp || e.command == fx::kPortaDown ||
                  e.command == fx::kTonePorta || e.command == fx::kTonePortaSlide))) {
        memory.period_bent = false;
    }
    memory.period_bent = memory.period_bent || bends_period(e, ticks);
    if (resets_volume(e) ||
        (acts && (e.command == fx::kVolumeSlide || e.command == fx::kTonePortaSlide ||
                  e.command == fx::kVibratoSlide))) {
        memory.volume_bent = false;
    }
    memory.volume_bent = memory.volume_bent || (acts && e.command == fx::kTremolo);
}

}  // namespace

const char* dropped_effect(const mod::Cell& cell) {
    if (cell.command == fx::kSpeed && cell.param == 0) {
        return "F00";
    }
    if (cell.command != fx::kExtended) {
        return nullptr;
    }
    switch (high(cell.param)) {
        case fx::kFilter:
            return "E0x";
        case fx::kGlissando:
            return "E3x";
        case fx::kVibratoWave:
            return "E4x";
        case fx::kFinetune:
            return "E5x";
        case fx::kTremoloWave:
            return "E7x";
        case fx::kInvert:
            return "EFx";
        default:
            return nullptr;
    }
}

std::vector<DsmEvent> convert_row(const ModSong& song, int pattern, int row, RowContext& context,
                                  RowTools tools) {
    const RowShape shape = row_shape(song, pattern, row, context.speed);
    context.speed = shape.speed;
    std::vector<DsmEvent> events;
    events.reserve(size_t(song.channels));
    int last_delay = -1;  // of several EEx in a row, the last one counts
    bool has_notes = false;
    for (int c = 0; c < song.channels; ++c) {
        const mod::Cell& cell = song.cell(pattern, row, c);
        RowTools here = tools;
        here.cell = mod_cell(pattern, row, c);
        events.push_back(convert_cell(song, cell, shape, context.channels[size_t(c)], here));
        has_notes = has_notes || cell.period != 0;
        if (is_extended(cell, fx::kPatternDelay)) {
            if (last_delay >= 0) {
                events[size_t(last_delay)].has_effect = false;
            }
            last_delay = c;
        }
    }
    const std::optional<uint8_t> restore = context.restore_speed;
    context.restore_speed.reset();
    int dsm_ticks = shape.speed;
    if (last_delay >= 0) {
        DsmEvent& e = events[size_t(last_delay)];
        const uint8_t delay = low(e.param);
        if (delay == 0) {
            e.has_effect = false;
        } else if (delay_as_speed(song, pattern, row, delay, context.speed)) {
            dsm_ticks = context.speed * (delay + 1);
            e.set_effect(fx::kSpeed, uint8_t(dsm_ticks));
            context.restore_speed = context.speed;
        } else if (has_notes) {
            tools.report.retriggering_delays.insert({pattern, row});
        }
    }
    if (restore && dsm_ticks == shape.speed) {
        // The speed goes back first, on a channel that needs no reset of its own if there is one.
        auto slot = std::find_if(events.begin(), events.end(), [&](const DsmEvent& e) {
            return !e.has_effect && !context.channels[size_t(&e - events.data())].period_bent;
        });
        if (slot == events.end()) {
            slot = std::find_if(events.begin(), events.end(),
                                [](const DsmEvent& e) { return !e.has_effect; });
        }
        if (slot != events.end()) {
            slot->set_effect(fx::kSpeed, *restore);
        }
    }
    restore_heard(events, context, pattern, row, tools.report);
    for (int c = 0; c < song.channels; ++c) {
        ChannelMemory& memory = context.channels[size_t(c)];
        track_bends(events[size_t(c)], dsm_ticks, memory);
        follow_cell(song, song.cell(pattern, row, c), shape, memory);
    }
    return events;
}

}  // namespace import
