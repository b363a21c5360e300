// The song walk: the MOD's order list in turn, each pattern played row by row as the MOD plays
// it, so that pattern loops (E6x) are unrolled into extra patterns, rows convert in the order
// they sound, and jumps are renumbered for the order list that results.
#include "import/mod_convert.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

#include "import/mod_pitch.h"
#include "import/mod_rows.h"
#include "import/mod_samples.h"

namespace {

constexpr int kMostPatterns = 128;
constexpr int kMostOrders = 128;
constexpr size_t kMostPlayedRows = size_t(kMostPatterns) * kDsmRows;  // beyond: not unrolled

// The rows one visit of a pattern plays, from its entry row to where it leaves.
struct PatternVisit {
    std::vector<int> rows;
    std::vector<bool> looped;  // per played row: a loop jumped back from it
    int last_loop = -1;        // index in `rows` of the last row that jumped back
    int loop_target = 0;       // the row it jumped to
    int loops = 0;             // E6x cells that jumped
    bool leaves_by_jump = false;
    int next_row = 0;  // where the next order entry starts, when it follows in the list
    bool too_long = false;
};

PatternVisit visit_pattern(const ModSong& song, int pattern, int entry_row) {
    PatternVisit visit;
    std::array<int, mod::kMaxChannels> loop_row{}, loop_count{};
    std::vector<std::vector<bool>> jumped(mod::kRowsPerPattern,
                                          std::vector<bool>(size_t(song.channels)));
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
            const int x = cell.param >> 4, y = cell.param & 0x0F;
            if (cell.command == fx::kExtended && x == fx::kLoop) {
                int& count = loop_count[size_t(c)];
                if (y == 0) {
                    loop_row[size_t(c)] = row;
                } else if (count == 0 || --count != 0) {
                    count = count == 0 ? y : count;
                    loop_to = loop_row[size_t(c)];
                    if (!jumped[size_t(row)][size_t(c)]) {
                        jumped[size_t(row)][size_t(c)] = true;
                        ++visit.loops;
                    }
                }
            } else if (cell.command == fx::kJump) {
                jump = true;
            } else if (cell.command == fx::kBreak) {
                break_row = (cell.param >> 4) * 10 + y;
            }
        }
        // A loop that jumps back wins over a jump or break in its row.
        visit.looped.push_back(loop_to >= 0);
        if (loop_to >= 0) {
            visit.last_loop = int(visit.rows.size()) - 1;
            visit.loop_target = loop_to;
            row = loop_to;
            continue;
        }
        if (jump || break_row >= 0) {
            visit.leaves_by_jump = jump;
            visit.next_row = (jump || break_row >= mod::kRowsPerPattern) ? 0 : break_row;
            return visit;
        }
        if (++row == mod::kRowsPerPattern) {
            return visit;
        }
    }
}

class SongWalk {
  public:
    explicit SongWalk(const ModSong& song) : song_(song) {
        for (int p = 0; p < song.pattern_count; ++p) {
            out_.dsm.patterns.emplace_back(song.channels);
            out_.origin.mod_pattern.push_back(uint8_t(p));
            std::array<uint8_t, kDsmRows> rows{};
            for (int r = 0; r < kDsmRows; ++r) {
                rows[size_t(r)] = uint8_t(r);
            }
            out_.origin.mod_row.push_back(rows);
        }
        converted_.assign(size_t(song.pattern_count), std::vector<bool>(kDsmRows));
    }

    ModConversion run() {
        std::vector<uint8_t> first_entry(song_.song_length);
        int entry_row = 0;
        for (int i = 0; i < song_.song_length; ++i) {
            first_entry[size_t(i)] = uint8_t(out_.dsm.orders.size());
            const int pattern = song_.orders[size_t(i)];
            const PatternVisit visit = visit_pattern(song_, pattern, entry_row);
            const int remaining_entries = song_.song_length - i;
            if (visit.last_loop >= 0 && !visit.too_long &&
                unroll(i, pattern, entry_row, visit, remaining_entries)) {
                out_.report.loops_unrolled += visit.loops;
                play_original(pattern, visit.rows.begin() + visit.last_loop + 1, visit.rows.end());
            } else {
                if (visit.last_loop >= 0) {
                    out_.report.loops_kept += visit.loops;
                }
                play_straight(pattern, entry_row);
            }
            out_.dsm.orders.push_back(uint8_t(pattern));
            out_.origin.mod_order.push_back(uint8_t(i));
            entry_row = visit.leaves_by_jump ? 0 : visit.next_row;
        }
        finish(first_entry);
        return std::move(out_);
    }

  private:
    // Converts a row of an original pattern as it plays; the pattern keeps the conversion of
    // its first playing.
    void play_row(int pattern, int row) {
        std::vector<DsmEvent> events = convert_row(song_, pattern, row, context_, out_.report);
        if (!converted_[size_t(pattern)][size_t(row)]) {
            converted_[size_t(pattern)][size_t(row)] = true;
            store(out_.dsm.patterns[size_t(pattern)], row, events);
        }
    }
    template <class It>
    void play_original(int pattern, It first, It last) {
        for (It at = first; at != last; ++at) {
            play_row(pattern, *at);
        }
    }
    // An original pattern from its entry row with its loops left out, as DSM plays it.
    void play_straight(int pattern, int entry_row) {
        const PatternVisit once = visit_pattern_once(pattern, entry_row);
        play_original(pattern, once.rows.begin(), once.rows.end());
    }
    PatternVisit visit_pattern_once(int pattern, int entry_row) const {
        PatternVisit visit;
        for (int row = entry_row; row < mod::kRowsPerPattern; ++row) {
            visit.rows.push_back(row);
            for (int c = 0; c < song_.channels; ++c) {
                const uint8_t command = song_.cell(pattern, row, c).command;
                if (command == fx::kJump || command == fx::kBreak) {
                    return visit;
                }
            }
        }
        return visit;
    }

    // The rows up to the last loop's jump go into extra patterns, laid out from row 0 so that a
    // break into the entry row lands where the MOD's would; a break at the end goes on at the
    // loop's target row in the original pattern, which plays the last pass and the rest.
    bool unroll(int entry, int pattern, int entry_row, const PatternVisit& visit,
                int remaining_entries) {
        std::vector<int> rows(static_cast<size_t>(entry_row));
        std::iota(rows.begin(), rows.end(), 0);
        const size_t played = size_t(visit.last_loop) + 1;
        rows.insert(rows.end(), visit.rows.begin(), visit.rows.begin() + ptrdiff_t(played));
        const int chunks = int((rows.size() + kDsmRows - 1) / kDsmRows);
        const auto cached = extras_.find({pattern, entry_row});
        const bool reuse = cached != extras_.end();
        if ((!reuse && int(out_.dsm.patterns.size()) + chunks > kMostPatterns) ||
            int(out_.dsm.orders.size()) + chunks + remaining_entries > kMostOrders) {
            return false;
        }
        std::vector<int> chunk_patterns;
        if (reuse) {
            chunk_patterns = cached->second;
        }
        RowContext unplayed = context_;  // rows before the entry row convert without playing
        for (size_t k = 0; k < rows.size(); ++k) {
            const bool plays = k >= size_t(entry_row);
            std::vector<DsmEvent> events =
                convert_row(song_, pattern, rows[k], plays ? context_ : unplayed, out_.report);
            if (reuse) {
                continue;
            }
            if (k % kDsmRows == 0) {
                chunk_patterns.push_back(int(out_.dsm.patterns.size()));
                out_.dsm.patterns.emplace_back(song_.channels);
                out_.origin.mod_pattern.push_back(uint8_t(pattern));
                out_.origin.mod_row.emplace_back();
                out_.report.unrolled_patterns++;
            }
            const int dsm_row = int(k % kDsmRows);
            if (plays && visit.looped[k - size_t(entry_row)]) {
                for (DsmEvent& e : events) {
                    if (e.has_effect && (e.command == fx::kJump || e.command == fx::kBreak)) {
                        e.has_effect = false;
                    }
                }
            }
            if (k + 1 == rows.size()) {
                place_break(events, pattern, rows[k], visit.loop_target);
            }
            store(out_.dsm.patterns.back(), dsm_row, events);
            auto& origin_rows = out_.origin.mod_row.back();
            std::fill(origin_rows.begin() + dsm_row, origin_rows.end(), uint8_t(rows[k]));
        }
        extras_[{pattern, entry_row}] = chunk_patterns;
        for (int p : chunk_patterns) {
            out_.dsm.orders.push_back(uint8_t(p));
            out_.origin.mod_order.push_back(uint8_t(entry));
        }
        return true;
    }

    // The break goes where the loop's own E6x was, which the conversion left empty.
    void place_break(std::vector<DsmEvent>& events, int pattern, int row, int target) const {
        int slot = 0;
        for (int c = 0; c < song_.channels; ++c) {
            const mod::Cell& cell = song_.cell(pattern, row, c);
            if (cell.command == fx::kExtended && (cell.param >> 4) == fx::kLoop &&
                (cell.param & 0x0F) != 0) {
                slot = c;
            }
        }
        events[size_t(slot)].set_effect(fx::kBreak, break_param(target));
    }

    static void store(DsmPattern& pattern, int row, const std::vector<DsmEvent>& events) {
        for (int c = 0; c < pattern.channels; ++c) {
            pattern.at(row, c) = events[size_t(c)];
        }
    }

    // Rows no order entry played convert on their own; jumps get the new order numbers;
    // samples, header and counts complete the module.
    void finish(const std::vector<uint8_t>& first_entry) {
        for (int p = 0; p < song_.pattern_count; ++p) {
            for (int r = 0; r < kDsmRows; ++r) {
                if (!converted_[size_t(p)][size_t(r)]) {
                    RowContext fresh;
                    store(out_.dsm.patterns[size_t(p)], r,
                          convert_row(song_, p, r, fresh, out_.report));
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
        for (const mod::Cell& cell : song_.cells) {
            if (const char* name = dropped_effect(cell)) {
                out_.report.dropped[name]++;
            }
            if (cell.period != 0 && !nearest_note(cell.period).exact) {
                out_.report.off_table_periods++;
            }
        }
        for (size_t s = 0; s < song_.samples.size(); ++s) {
            out_.dsm.samples.push_back(convert_sample(song_.samples[s], int(s) + 1, out_.report));
        }
        out_.dsm.title = song_.title;
        out_.dsm.channels = uint8_t(song_.channels);
        // Four channels as loud as the built-in song; more channels share the same range.
        out_.dsm.amplification = uint8_t(std::max(16, 64 * 4 / std::max(4, song_.channels)));
    }

    const ModSong& song_;
    ModConversion out_;
    RowContext context_;
    std::vector<std::vector<bool>> converted_;
    std::map<std::pair<int, int>, std::vector<int>> extras_;
};

}  // namespace

ModConversion convert_mod(const ModSong& song) {
    return SongWalk(song).run();
}
