// What a MOD's conversion to DSM changed, counted as it goes, and the sentence `dsmplay --info`
// shows: "12 E4x dropped; 2 pattern loops unrolled into 6 patterns; sample 3 cut to 65,535 bytes".
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace import {

// MOD cells by number (mod_cell in mod_rows.h), each counted once however often it plays.
class CellSet {
  public:
    void insert(size_t cell) {
        if (cell >= seen_.size()) {
            seen_.resize(cell + 1);
        }
        if (!seen_[cell]) {
            seen_[cell] = true;
            ++count_;
        }
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

  private:
    std::vector<bool> seen_;
    size_t count_ = 0;
};

struct ConversionReport {
    std::map<std::string, int> dropped;  // effect name ("E4x") -> cells
    int off_table_periods = 0;           // periods not in the table, taken as the nearest note
    int loops_unrolled = 0;
    int unrolled_patterns = 0;
    int loops_kept = 0;  // loops that did not fit in 128 patterns or order entries: played once
    std::set<std::pair<int, int>> retriggering_delays;  // (pattern, row): EEx kept as a repeat
    // Cells that play otherwise than in the tracker, each counted once however often it plays:
    CellSet joined_changes;     // sample changes without a note, played through joined samples
    int joined_samples = 0;     // the samples made for them
    CellSet kept_samples;       // sample changes that keep the playing sample (no room to join)
    CellSet held_periods;       // rows that start on the period a vibrato or arpeggio bent
    CellSet single_retriggers;  // retriggers that fire once where the tracker fires again
    CellSet offsets_past_loop;  // offsets past the end that enter the loop off its start
    int copied_patterns = 0;    // patterns converted again for a visit in another state
    int shared_visits = 0;      // visits that play another visit's conversion (no room to copy)
    size_t missing_sample_bytes = 0;   // sample data the file lacks, played as silence
    int pan_commands = 0;              // 8xx and E8x, heard in the high-quality mix only
    std::vector<std::string> samples;  // "sample 3 cut to 65,535 bytes"

    // The changes joined by "; ", or "nothing changed".
    std::string summary() const;
    // "the file ends 60 bytes short of its sample data, played as silence", when it does.
    std::optional<std::string> missing_data() const;
};

// 65535 as "65,535".
std::string with_thousands(unsigned long long value);

}  // namespace import
