// The conversion report as one line.
#include "import/conversion_report.h"

namespace import {

std::string with_thousands(unsigned long long value) {
    std::string digits = std::to_string(value);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(size_t(at), ",");
    }
    return digits;
}

std::string ConversionReport::summary() const {
    std::vector<std::string> parts;
    for (const auto& [effect, count] : dropped) {
        parts.push_back(std::to_string(count) + " " + effect + " dropped");
    }
    if (off_table_periods > 0) {
        parts.push_back(std::to_string(off_table_periods) +
                        (off_table_periods == 1 ? " period" : " periods") +
                        " not in the table, taken as the nearest note");
    }
    if (loops_unrolled > 0) {
        parts.push_back(std::to_string(loops_unrolled) +
                        (loops_unrolled == 1 ? " pattern loop" : " pattern loops") +
                        " unrolled into " + std::to_string(unrolled_patterns) +
                        (unrolled_patterns == 1 ? " pattern" : " patterns"));
    }
    if (loops_kept > 0) {
        parts.push_back(std::to_string(loops_kept) +
                        (loops_kept == 1 ? " pattern loop" : " pattern loops") +
                        " played once (no room to unroll)");
    }
    if (!retriggering_delays.empty()) {
        const size_t n = retriggering_delays.size();
        parts.push_back(std::to_string(n) + (n == 1 ? " pattern delay also repeats its notes"
                                                    : " pattern delays also repeat their notes"));
    }
    parts.insert(parts.end(), samples.begin(), samples.end());
    if (parts.empty()) {
        return "nothing changed";
    }
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "; ") + part;
    }
    return line;
}

}  // namespace import
