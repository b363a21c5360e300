// Drawing the bar: forty cells, a percentage and a note, redrawn only when they change.
#include "tools/dsmplay/commands/progress_bar.h"

namespace dsmplay {

void ProgressBar::show(double fraction, const std::string& note) {
    if (!on_terminal_) {
        return;
    }
    const int percent = int(fraction * 100);
    if (percent == shown_ && note == note_) {
        return;
    }
    shown_ = percent;
    note_ = note;
    constexpr int kCells = 40;
    const int filled = percent * kCells / 100;
    out_ << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(kCells - filled), '.')
         << "] " << percent << "%" << (note.empty() ? "" : "  ") << note << "\x1b[K" << std::flush;
}

void ProgressBar::clear() {
    if (on_terminal_ && shown_ >= 0) {
        out_ << "\r\x1b[K" << std::flush;
        shown_ = -1;
    }
}

void ProgressBar::done() {
    if (on_terminal_ && shown_ >= 0) {
        out_ << "\n";
    }
}

}  // namespace dsmplay
