// The conversion report as one line.
#include "import/conversion_report.h"

namespace import {

namespace {

// "1 pattern" or "3 patterns", with what follows.
std::string counted(size_t n, const std::string& one, const std::string& many) {
    // Zero takes the plural. Callers whose verb must agree with the number pass it as part of both
    // forms.
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string with_thousands(unsigned long long value) {
    std::string digits = std::to_string(value);
    // Commas go in from the right, so each insertion leaves the positions still to come unchanged.
    // 1234567 has seven digits: a comma at 4 gives 1234,567, then one at 1 gives 1,234,567. With
    // three digits or fewer the loop doesn't run.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(size_t(at), ",");
    }
    return digits;
}

std::optional<std::string> ConversionReport::missing_data() const {
    if (missing_sample_bytes == 0) {
        return std::nullopt;
    }
    return "the file ends " + with_thousands(missing_sample_bytes) +
           (missing_sample_bytes == 1 ? " byte" : " bytes") +
           " short of its sample data, played as silence";
}

std::string ConversionReport::summary() const {
    // Each finding that applies adds one phrase, and the order of the tests below is the order in
    // the line.
    std::vector<std::string> parts;
    // Missing data comes first, in the same words a caller gets from missing_data() alone.
    if (auto missing = missing_data()) {
        parts.push_back(*missing);
    }
    // The effect's text is used as it stands for any count, so it needs no plural form.
    for (const auto& [effect, count] : dropped) {
        parts.push_back(std::to_string(count) + " " + effect + " dropped");
    }
    if (pan_commands > 0) {
        parts.push_back(counted(pan_commands, "pan command", "pan commands") +
                        " heard in the high-quality mix only");
    }
    if (off_table_periods > 0) {
        parts.push_back(counted(off_table_periods, "period", "periods") +
                        " not in the table, taken as the nearest note");
    }
    if (loops_unrolled > 0) {
        // Two separate counts: the loops that were unrolled and the patterns this took.
        parts.push_back(counted(loops_unrolled, "pattern loop", "pattern loops") +
                        " unrolled into " + counted(unrolled_patterns, "pattern", "patterns"));
    }
    if (loops_kept > 0) {
        parts.push_back(counted(loops_kept, "pattern loop", "pattern loops") +
                        " played once (no room to unroll)");
    }
    if (copied_patterns > 0) {
        parts.push_back(counted(copied_patterns, "pattern", "patterns") +
                        " copied for visits in another state");
    }
    if (shared_visits > 0) {
        parts.push_back(counted(shared_visits, "pattern visit plays", "pattern visits play") +
                        " another visit's conversion (no room to copy)");
    }
    if (!retriggering_delays.empty()) {
        const size_t n = retriggering_delays.size();
        parts.push_back(std::to_string(n) + (n == 1 ? " pattern delay also repeats its notes"
                                                    : " pattern delays also repeat their notes"));
    }
    if (!joined_changes.empty()) {
        // The changes are counted from their list, while the number of samples they were joined
        // into is kept in a field of its own.
        parts.push_back(counted(joined_changes.size(), "sample change", "sample changes") +
                        " without a note joined into " +
                        counted(joined_samples, "sample", "samples"));
    }
    if (!kept_samples.empty()) {
        parts.push_back(counted(kept_samples.size(), "sample change", "sample changes") +
                        " without a note keep the playing sample (no room to join)");
    }
    if (!held_periods.empty()) {
        parts.push_back(counted(held_periods.size(), "row starts", "rows start") +
                        " on the period a vibrato or arpeggio bent");
    }
    if (!single_retriggers.empty()) {
        parts.push_back(counted(single_retriggers.size(), "retrigger fires", "retriggers fire") +
                        " once, not every few ticks");
    }
    if (!offsets_past_loop.empty()) {
        parts.push_back(counted(offsets_past_loop.size(), "offset past the end enters",
                                "offsets past the end enter") +
                        " the loop off its start");
    }
    // These entries are finished phrases and go in unaltered after the counted ones. They must be
    // added before the test for an empty list, or a conversion with notes on samples alone would
    // be reported as unchanged.
    parts.insert(parts.end(), samples.begin(), samples.end());
    if (parts.empty()) {
        return "nothing changed";
    }
    std::string line;
    for (const std::string& part : parts) {
        // The separator is put before a part only once the line holds text, so "a" and "b" give
        // "a; b" with nothing left over at either end.
        line += (line.empty() ? "" : "; ") + part;
    }
    return line;
}

}  // namespace import
