// The song walk: the MOD's order list in turn, each pattern played row by row as the MOD plays
// it, so that pattern loops (E6x) are unrolled into extra patterns, rows convert in the order
// they sound, and jumps are renumbered for the order list that results.
#include "import/mod_convert.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "import/joined_samples.h"
#include "import/mod_pitch.h"
#include "import/mod_rows.h"
#include "import/mod_samples.h"

namespace import {

namespace {

constexpr size_t kMostPlayedRows =
    size_t(kDsmMostPatterns) * kRowsPerPattern;  // beyond: not unrolled
constexpr int kLastRow = mod::kRowsPerPattern - 1;

bool is_loop(const mod::Cell& cell) {
    return cell.command == fx::kExtended && (cell.param >> 4) == fx::kLoop &&
           (cell.param & 0x0F) != 0;
}
bool leaves_pattern(const mod::Cell& cell) {
    return cell.command == fx::kJump || cell.command == fx::kBreak;
}

using LoopCell = std::tuple<int, int, int>;  // pattern, row, channel

// 8xx places the channel at xx, E8x at x sixteenths (x = 15 fully right).
std::optional<uint8_t> pan_position(const mod::Cell& cell) {
    if (cell.command == fx::kPanning) {
        return cell.param;
    }
    if (cell.command == fx::kExtended && (cell.param >> 4) == fx::kPan) {
        return uint8_t((cell.param & 0x0F) * 17);
    }
    return std::nullopt;
}

// The rows one visit of a pattern plays, from its entry row to where it leaves.
struct PatternVisit {
    std::vector<int> rows;
    std::vector<bool> looped;  // per played row: a loop jumped back from it
    int first_loop = -1;       // index in `rows` of the first and the last row that jumped back
    int last_loop = -1;
    std::set<LoopCell> loops;  // the E6x cells that jumped
    bool leaves_by_jump = false;
    int next_row = 0;  // where the next order entry starts, when it follows in the list
    bool too_long = false;
};

// E60 marks a channel's loop start (row 0 until one is marked), E6x jumps back x times; a
// loop that jumps back wins over a jump or break on its row.
PatternVisit visit_pattern(const ModSong& song, int pattern, int entry_row) {
    PatternVisit visit;
    std::array<int, mod::kMaxChannels> loop_row{}, loop_count{};
    int row = entry_row;
    for (;;) {
        if (visit.rows.size() >= kMostPlayedRows) {
            visit.too_long = true;
            return visit;
        }
        visit.rows.push_back(row);
        int loop_to = -1, break_row = -1;
        bool jump = false;
        for (int c = 0; c < song.channels; ++c) {
            const mod::Cell& cell = song.cell(pattern, row, c);
            const int y = cell.param & 0x0F;
            int& count = loop_count[size_t(c)];
            if (cell.command == fx::kExtended && (cell.param >> 4) == fx::kLoop && y == 0) {
                loop_row[size_t(c)] = row;
            } else if (is_loop(cell) && (count == 0 || --count != 0)) {
                count = count == 0 ? y : count;
                loop_to = loop_row[size_t(c)];
                visit.loops.insert({pattern, row, c});
            } else if (cell.command == fx::kJump) {
                jump = true;
            } else if (cell.command == fx::kBreak) {
                break_row = (cell.param >> 4) * 10 + y;
            }
        }
        visit.looped.push_back(loop_to >= 0);
        if (loop_to >= 0) {
            visit.last_loop = int(visit.rows.size()) - 1;
            if (visit.first_loop < 0) {
                visit.first_loop = visit.last_loop;
            }
            row = loop_to;
            continue;
        }
        if (jump || break_row >= 0) {
            visit.leaves_by_jump = jump;
            visit.next_row = (jump || break_row > kLastRow) ? 0 : break_row;
            return visit;
        }
        if (++row > kLastRow) {
            return visit;
        }
    }
}

// The rows a visit plays when its loops are left out.
std::vector<int> straight_rows(const ModSong& song, int pattern, int entry_row) {
    std::vector<int> rows;
    for (int row = entry_row; row <= kLastRow; ++row) {
        rows.push_back(row);
        for (int c = 0; c < song.channels; ++c) {
            if (leaves_pattern(song.cell(pattern, row, c))) {
                return rows;
            }
        }
    }
    return rows;
}

// The channel to put a break on: the row's loop cell, else the first without an effect.
int break_slot(const ModSong& song, int pattern, int row, const std::vector<DsmEvent>& events) {
    for (int c = 0; c < song.channels; ++c) {
        if (is_loop(song.cell(pattern, row, c))) {
            return c;
        }
    }
    for (int c = 0; c < song.channels; ++c) {
        if (!events[size_t(c)].has_effect) {
            return c;
        }
    }
    return 0;
}

void drop_jumps(std::vector<DsmEvent>& events) {
    for (DsmEvent& e : events) {
        if (e.has_effect && (e.command == fx::kJump || e.command == fx::kBreak)) {
            e.has_effect = false;
        }
    }
}

// One visit's rows as they convert: the MOD row and its events.
using VisitRows = std::vector<std::pair<int, std::vector<DsmEvent>>>;

// DSM patterns come in three kinds: a MOD pattern with its loops left out (pattern numbers as in
// the MOD: a visit without loops, the last pass of a loop and the rest, or a visit whose loops
// could not be unrolled; copies after them for visits that convert otherwise); an entry's first
// pass, whose looping rows break to the next order entry and whose last row jumps to the MOD's
// next entry; and the unrolled rows between them.
class SongWalk {
  public:
    explicit SongWalk(const ModSong& song) : song_(song), joined_(out_.dsm.samples, song.channels) {
        const LoopPlay play = song.tagless ? LoopPlay::kLoopOnly : LoopPlay::kFromStart;
        for (size_t s = 0; s < song_.samples.size(); ++s) {
            out_.dsm.samples.push_back(
                convert_sample(song_.samples[s], int(s) + 1, play, out_.report));
        }
        for (int p = 0; p < song.pattern_count; ++p) {
            add_pattern(p, Kind::kNoLoops);
            copies_.push_back({p});
        }
    }

    ModConversion run() {
        std::vector<uint8_t> first_entry(song_.song_length);
        int entry_row = 0;
        for (int i = 0; i < song_.song_length; ++i) {
            first_entry[size_t(i)] = uint8_t(out_.dsm.orders.size());
            const int pattern = song_.orders[size_t(i)];
            const PatternVisit visit = visit_pattern(song_, pattern, entry_row);
            if (visit.last_loop < 0) {
                add_entry(play_straight(pattern, visit.rows.begin(), visit.rows.end()), i);
            } else if (!visit.too_long && unroll(i, pattern, entry_row, visit)) {
                unrolled_.insert(visit.loops.begin(), visit.loops.end());
            } else {
                kept_.insert(visit.loops.begin(), visit.loops.end());
                const std::vector<int> rows = straight_rows(song_, pattern, entry_row);
                add_entry(play_straight(pattern, rows.begin(), rows.end()), i);
            }
            entry_row = visit.leaves_by_jump ? 0 : visit.next_row;
        }
        finish(first_entry);
        return std::move(out_);
    }

  private:
    enum class Kind { kNoLoops, kFirstPass, kUnrolled };

    int add_pattern(int mod_pattern, Kind kind, int next_entry = 0) {
        out_.dsm.patterns.emplace_back(song_.channels);
        out_.origin.mod_pattern.push_back(uint8_t(mod_pattern));
        std::array<uint8_t, kRowsPerPattern> rows{};
        for (int r = 0; r < kRowsPerPattern; ++r) {
            rows[size_t(r)] = uint8_t(r);
        }
        out_.origin.mod_row.push_back(rows);
        kinds_.push_back(kind);
        next_entry_.push_back(next_entry);
        converted_.emplace_back(kRowsPerPattern);
        return int(out_.dsm.patterns.size()) - 1;
    }
    void drop_last_pattern() {
        out_.dsm.patterns.pop_back();
        out_.origin.mod_pattern.pop_back();
        out_.origin.mod_row.pop_back();
        kinds_.pop_back();
        next_entry_.pop_back();
        converted_.pop_back();
    }
    void add_entry(int dsm_pattern, int mod_entry) {
        out_.dsm.orders.push_back(uint8_t(dsm_pattern));
        out_.origin.mod_order.push_back(uint8_t(mod_entry));
    }
    bool has_room(int patterns, int entries, int mod_entry) const {
        const int entries_after = song_.song_length - mod_entry - 1;
        return int(out_.dsm.patterns.size()) + patterns <= kDsmMostPatterns &&
               int(out_.dsm.orders.size()) + entries + entries_after <= kDsmOrderListLength;
    }

    // A MOD pattern's row as its loop-free or first-pass DSM pattern holds it. A first pass
    // breaks to the unrolled rows at its first loop; reached past its loops (by a jump and a
    // break, or a break that wraps round the song), it plays to its end and goes on at the MOD's
    // next entry, as the MOD does.
    std::vector<DsmEvent> pattern_row(int dsm_pattern, int row, RowContext& context) {
        const int mod_pattern = out_.origin.mod_pattern[size_t(dsm_pattern)];
        std::vector<DsmEvent> events = convert_row(song_, mod_pattern, row, context, tools());
        if (kinds_[size_t(dsm_pattern)] != Kind::kFirstPass) {
            return events;
        }
        for (int c = 0; c < song_.channels; ++c) {
            if (is_loop(song_.cell(mod_pattern, row, c))) {
                drop_jumps(events);
                events[size_t(c)].set_effect(fx::kBreak, 0);
                return events;
            }
        }
        if (row == kLastRow && !std::any_of(events.begin(), events.end(), [](const DsmEvent& e) {
                return e.has_effect && (e.command == fx::kJump || e.command == fx::kBreak);
            })) {
            const int slot = break_slot(song_, mod_pattern, row, events);
            events[size_t(slot)].set_effect(fx::kJump, uint8_t(next_entry_[size_t(dsm_pattern)]));
        }
        return events;
    }
    RowTools tools() { return {joined_, out_.report}; }

    // Rows of a first pass as they play.
    template <class It>
    void play(int dsm_pattern, It first, It last) {
        for (It row = first; row != last; ++row) {
            std::vector<DsmEvent> events = pattern_row(dsm_pattern, *row, context_);
            converted_[size_t(dsm_pattern)][size_t(*row)] = true;
            store(out_.dsm.patterns[size_t(dsm_pattern)], *row, events);
        }
    }

    // Whether the rows agree with what the pattern holds wherever both have a row.
    bool agrees(int dsm_pattern, const VisitRows& rows) const {
        const DsmPattern& pattern = out_.dsm.patterns[size_t(dsm_pattern)];
        return std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
            if (!converted_[size_t(dsm_pattern)][size_t(row.first)]) {
                return true;
            }
            for (int c = 0; c < pattern.channels; ++c) {
                if (!(pattern.at(row.first, c) == row.second[size_t(c)])) {
                    return false;
                }
            }
            return true;
        });
    }
    void keep(int dsm_pattern, const VisitRows& rows) {
        for (const auto& [row, events] : rows) {
            if (!converted_[size_t(dsm_pattern)][size_t(row)]) {
                converted_[size_t(dsm_pattern)][size_t(row)] = true;
                store(out_.dsm.patterns[size_t(dsm_pattern)], row, events);
            }
        }
    }

    // A visit of a MOD pattern without its loops, converted in the state the song enters it
    // with. Visits share a DSM pattern where their rows convert the same; another state gets a
    // copy, while there is room for one.
    template <class It>
    int play_straight(int mod_pattern, It first, It last) {
        VisitRows rows;
        for (It row = first; row != last; ++row) {
            rows.emplace_back(*row, convert_row(song_, mod_pattern, *row, context_, tools()));
        }
        std::vector<int>& copies = copies_[size_t(mod_pattern)];
        auto fits = std::find_if(copies.begin(), copies.end(),
                                 [&](int dsm_pattern) { return agrees(dsm_pattern, rows); });
        int dsm_pattern = copies.front();
        if (fits != copies.end()) {
            dsm_pattern = *fits;
        } else if (int(out_.dsm.patterns.size()) < kDsmMostPatterns) {
            dsm_pattern = add_pattern(mod_pattern, Kind::kNoLoops);
            copies.push_back(dsm_pattern);
            out_.report.copied_patterns++;
        } else {
            out_.report.shared_visits++;
        }
        keep(dsm_pattern, rows);
        return dsm_pattern;
    }

    // The first pass up to the first loop plays in a first-pass copy of the MOD pattern, whose
    // looping rows break to the next entry; the rows from there to the last pass of the last
    // loop go into extra patterns; the rest plays in the MOD pattern without loops. A break
    // into the entry thus lands on the MOD's own row.
    bool unroll(int entry, int pattern, int entry_row, const PatternVisit& visit) {
        const auto begin = visit.rows.begin() + visit.first_loop + 1;
        const int last_row = visit.rows[size_t(visit.last_loop)];
        auto end = std::find(visit.rows.begin() + visit.last_loop + 1, visit.rows.end(), last_row);
        end = end == visit.rows.end() ? end : end + 1;
        const std::vector<int> rows(begin, end);
        const int final_row = rows.back();
        bool exits = false;  // the last row leaves the pattern by its own jump or break
        for (int c = 0; c < song_.channels; ++c) {
            exits = exits || leaves_pattern(song_.cell(pattern, final_row, c));
        }
        const bool tail = !exits && final_row < kLastRow;
        const int chunks = int((rows.size() + kRowsPerPattern - 1) / kRowsPerPattern);
        const auto cached = extras_.find({pattern, entry_row});
        const bool may_reuse = cached != extras_.end();
        if (!has_room(1 + (may_reuse ? 0 : chunks), 1 + chunks + (tail ? 1 : 0), entry)) {
            return false;
        }
        // The state before the visit, for when its unrolled rows turn out to need patterns of
        // their own and there is no room for them.
        const RowContext context_before = context_;
        const ConversionReport report_before = out_.report;

        std::vector<std::vector<DsmEvent>> unrolled;
        const int first_pass = add_pattern(pattern, Kind::kFirstPass, entry + 1);
        play(first_pass, visit.rows.begin(), begin);
        for (size_t k = 0; k < rows.size(); ++k) {
            std::vector<DsmEvent> events = convert_row(song_, pattern, rows[k], context_, tools());
            const int dsm_row = int(k % kRowsPerPattern);
            if (visit.looped[size_t(begin - visit.rows.begin()) + k]) {
                drop_jumps(events);
            }
            const bool last = k + 1 == rows.size();
            if (last && tail) {
                events[size_t(break_slot(song_, pattern, final_row, events))].set_effect(
                    fx::kBreak, break_param(final_row + 1));
            } else if (last && !exits && dsm_row != kRowsPerPattern - 1) {
                events[size_t(break_slot(song_, pattern, final_row, events))].set_effect(fx::kBreak,
                                                                                         0);
            }
            unrolled.push_back(std::move(events));
        }
        const bool reuse = may_reuse && same_rows(cached->second, unrolled);
        if (!reuse && !has_room(1 + chunks, 1 + chunks + (tail ? 1 : 0), entry)) {
            drop_last_pattern();
            context_ = context_before;
            out_.report = report_before;
            return false;
        }
        add_entry(first_pass, entry);
        const std::vector<int> chunk_patterns =
            reuse ? cached->second : store_unrolled(pattern, rows, unrolled);
        if (!reuse) {
            out_.report.copied_patterns += may_reuse ? chunks : 0;
            extras_[{pattern, entry_row}] = chunk_patterns;
        }
        for (int p : chunk_patterns) {
            add_entry(p, entry);
        }
        if (tail) {
            add_entry(play_straight(pattern, end, visit.rows.end()), entry);
        }
        return true;
    }

    // Whether the patterns hold exactly these unrolled rows.
    bool same_rows(const std::vector<int>& patterns,
                   const std::vector<std::vector<DsmEvent>>& unrolled) const {
        for (size_t k = 0; k < unrolled.size(); ++k) {
            const DsmPattern& pattern = out_.dsm.patterns[size_t(patterns[k / kRowsPerPattern])];
            for (int c = 0; c < pattern.channels; ++c) {
                if (!(pattern.at(int(k % kRowsPerPattern), c) == unrolled[k][size_t(c)])) {
                    return false;
                }
            }
        }
        return true;
    }

    // The unrolled rows in patterns of their own, 64 rows to a pattern.
    std::vector<int> store_unrolled(int pattern, const std::vector<int>& rows,
                                    const std::vector<std::vector<DsmEvent>>& unrolled) {
        std::vector<int> patterns;
        for (size_t k = 0; k < unrolled.size(); ++k) {
            if (k % kRowsPerPattern == 0) {
                patterns.push_back(add_pattern(pattern, Kind::kUnrolled));
            }
            const int dsm_row = int(k % kRowsPerPattern);
            store(out_.dsm.patterns.back(), dsm_row, unrolled[k]);
            converted_.back()[size_t(dsm_row)] = true;
            auto& origin_rows = out_.origin.mod_row.back();
            std::fill(origin_rows.begin() + dsm_row, origin_rows.end(), uint8_t(rows[k]));
        }
        return patterns;
    }

    // The MOD's pan commands, by the DSM pattern and row that plays each.
    void carry_panning() {
        for (size_t p = 0; p < out_.dsm.patterns.size(); ++p) {
            for (int r = 0; r < kRowsPerPattern; ++r) {
                const int mod_row = out_.origin.mod_row[p][size_t(r)];
                for (int c = 0; c < song_.channels; ++c) {
                    const mod::Cell& cell = song_.cell(out_.origin.mod_pattern[p], mod_row, c);
                    if (const auto position = pan_position(cell)) {
                        out_.panning.push_back({uint8_t(p), uint8_t(r), uint8_t(c), *position});
                    }
                }
            }
        }
    }

    static void store(DsmPattern& pattern, int row, const std::vector<DsmEvent>& events) {
        for (int c = 0; c < pattern.channels; ++c) {
            pattern.at(row, c) = events[size_t(c)];
        }
    }

    // Rows no order entry played convert on their own; jumps get the new order numbers;
    // samples, header and counts complete the module.
    void finish(const std::vector<uint8_t>& first_entry) {
        for (size_t p = 0; p < out_.dsm.patterns.size(); ++p) {
            for (int r = 0; r < kRowsPerPattern; ++r) {
                if (!converted_[p][size_t(r)]) {
                    RowContext fresh;
                    store(out_.dsm.patterns[p], r, pattern_row(int(p), r, fresh));
                }
            }
        }
        for (DsmPattern& pattern : out_.dsm.patterns) {
            for (DsmEvent& e : pattern.events) {
                if (e.has_effect && e.command == fx::kJump) {
                    e.param = e.param < first_entry.size() ? first_entry[e.param] : 0;
                }
            }
        }
        carry_panning();
        out_.report.joined_samples = joined_.count();
        out_.report.missing_sample_bytes = song_.missing_sample_bytes;
        for (const mod::Cell& cell : song_.cells) {
            if (const char* name = dropped_effect(cell)) {
                out_.report.dropped[name]++;
            }
            if (pan_position(cell)) {
                out_.report.pan_commands++;
            }
            if (cell.period != 0 && !nearest_note(cell.period).exact) {
                out_.report.off_table_periods++;
            }
        }
        out_.report.loops_unrolled = int(unrolled_.size());
        out_.report.loops_kept = int(kept_.size());
        out_.report.unrolled_patterns =
            int(out_.dsm.patterns.size()) - song_.pattern_count - out_.report.copied_patterns;
        out_.dsm.title = song_.title;
        out_.dsm.channels = uint8_t(song_.channels);
        // Four channels as loud as the built-in song; more channels share the same range.
        out_.dsm.amplification = uint8_t(std::max(16, 64 * 4 / std::max(4, song_.channels)));
    }

    const ModSong& song_;
    ModConversion out_;
    JoinedSamples joined_;
    RowContext context_;
    std::vector<Kind> kinds_;                   // per DSM pattern
    std::vector<int> next_entry_;               // per DSM pattern: a first pass's next MOD entry
    std::vector<std::vector<bool>> converted_;  // per DSM pattern and row
    std::vector<std::vector<int>> copies_;      // per MOD pattern: its loop-free DSM patterns
    std::map<std::pair<int, int>, std::vector<int>> extras_;  // (pattern, entry row) -> extras
    std::set<LoopCell> unrolled_, kept_;
};

}  // namespace

ModConversion convert_mod(const ModSong& song) {
    return SongWalk(song).run();
}

}  // namespace import
