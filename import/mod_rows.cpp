// MOD cells to DSM events, effect by effect.
#include "import/mod_rows.h"

#include "import/mod_pitch.h"

namespace import {

namespace {

uint8_t high(uint8_t param) {
    return uint8_t(param >> 4);
}
uint8_t low(uint8_t param) {
    return uint8_t(param & 0x0F);
}
bool is_extended(const mod::Cell& cell, uint8_t sub) {
    return cell.command == fx::kExtended && high(cell.param) == sub;
}
bool sets_speed(const mod::Cell& cell) {
    return cell.command == fx::kSpeed && cell.param != 0;
}
bool free_effect(const mod::Cell& cell) {
    return cell.command == 0 && cell.param == 0;
}

// A MOD slides the volume by x when both digits are set; DSM would slide down by y and up by x.
uint8_t one_way_slide(uint8_t param) {
    return (high(param) != 0 && low(param) != 0) ? uint8_t(param & 0xF0) : param;
}

void convert_extended(const mod::Cell& cell, ChannelMemory& memory, DsmEvent& e) {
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
            break;
        default:  // loops are unrolled by the walk; the rest are dropped
            break;
    }
}

DsmEvent convert_cell(const ModSong& song, const mod::Cell& cell, ChannelMemory& memory,
                      RowContext& context) {
    DsmEvent e;
    if (cell.period != 0) {
        e.note = nearest_note(cell.period).note;
    }
    if (cell.sample != 0 && cell.sample <= song.samples.size()) {
        e.instrument = cell.sample;
    }
    const uint8_t p = cell.param;
    switch (cell.command) {
        case fx::kArpeggio:
            // 00y plays note, note, note + y as DSM's 0y0 does; other values keep their order.
            if (p != 0) {
                e.set_effect(fx::kArpeggio, high(p) == 0 ? uint8_t(low(p) << 4) : p);
            }
            break;
        case fx::kPortaUp:
        case fx::kPortaDown:
        case fx::kTonePorta:
        case fx::kVibrato:
        case fx::kTremolo:
        case fx::kVolume:
        case fx::kBreak:
        case fx::kJump:
            e.set_effect(cell.command, p);
            break;
        case fx::kTonePortaSlide:
        case fx::kVibratoSlide:
        case fx::kVolumeSlide:
            e.set_effect(cell.command, one_way_slide(p));
            break;
        case fx::kOffset:
            // 900 repeats the last offset; an offset without a note only sets that memory.
            if (p != 0) {
                memory.offset = p;
            }
            if (e.note != 0 && memory.offset != 0) {
                e.set_effect(fx::kOffset, memory.offset);
            }
            break;
        case fx::kExtended:
            convert_extended(cell, memory, e);
            break;
        case fx::kSpeed:
            if (p == 0) {
                break;
            }
            // The 15-sample layout knows no tempo: every F sets the speed, which DSM's F can set
            // up to 31.
            if (song.tagless && p >= fx::kFirstTempo) {
                e.set_effect(fx::kSpeed, fx::kFirstTempo - 1);
            } else {
                e.set_effect(fx::kSpeed, p);
            }
            if (e.param < fx::kFirstTempo) {
                context.speed = e.param;
            }
            break;
        default:
            break;
    }
    if (e.note != 0) {
        memory.note = e.note;
    }
    return e;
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

// The heard period is set back to the channel's period on the next row, as a MOD does after
// vibrato or arpeggio: E10 does that on DSM's row tick and changes nothing else.
void track_bent_period(DsmEvent& e, ChannelMemory& memory) {
    const bool slides_to_note =
        e.has_effect && (e.command == fx::kTonePorta || e.command == fx::kTonePortaSlide);
    if (e.note != 0 && !slides_to_note) {
        memory.period_bent = false;
    } else if (memory.period_bent && !e.has_effect) {
        e.set_effect(fx::kExtended, fx::kFineUp << 4);
        memory.period_bent = false;
    }
    if (!e.has_effect) {
        return;
    }
    switch (e.command) {
        case fx::kArpeggio:
        case fx::kVibrato:
        case fx::kVibratoSlide:
            memory.period_bent = true;
            break;
        case fx::kPortaUp:
        case fx::kPortaDown:
            memory.period_bent = false;
            break;
        case fx::kExtended:
            if (high(e.param) == fx::kFineUp || high(e.param) == fx::kFineDown) {
                memory.period_bent = false;
            }
            break;
        default:
            break;
    }
}

}  // namespace

const char* dropped_effect(const mod::Cell& cell) {
    if (cell.command == fx::kPanning) {
        return "8xx";
    }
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
        case fx::kPan:
            return "E8x";
        case fx::kInvert:
            return "EFx";
        default:
            return nullptr;
    }
}

std::vector<DsmEvent> convert_row(const ModSong& song, int pattern, int row, RowContext& context,
                                  ConversionReport& report) {
    std::vector<DsmEvent> events;
    int last_delay = -1;  // of several EEx in a row, the last one counts
    bool has_notes = false;
    for (int c = 0; c < song.channels; ++c) {
        const mod::Cell& cell = song.cell(pattern, row, c);
        events.push_back(convert_cell(song, cell, context.channels[size_t(c)], context));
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
    bool speed_set = false;
    if (last_delay >= 0) {
        DsmEvent& e = events[size_t(last_delay)];
        const uint8_t delay = low(e.param);
        if (delay == 0) {
            e.has_effect = false;
        } else if (delay_as_speed(song, pattern, row, delay, context.speed)) {
            e.set_effect(fx::kSpeed, uint8_t(context.speed * (delay + 1)));
            context.restore_speed = context.speed;
            speed_set = true;
        } else if (has_notes) {
            report.retriggering_delays.insert({pattern, row});
        }
    }
    if (restore && !speed_set) {
        for (DsmEvent& e : events) {
            if (!e.has_effect) {
                e.set_effect(fx::kSpeed, *restore);
                break;
            }
        }
    }
    for (int c = 0; c < song.channels; ++c) {
        track_bent_period(events[size_t(c)], context.channels[size_t(c)]);
    }
    return events;
}

}  // namespace import
