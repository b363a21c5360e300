// Drawing the bar: forty cells and a percentage, redrawn only when the percentage changes.
#include "tools/dsmplay/commands/progress_bar.h"

#include <string>

namespace dsmplay {

void ProgressBar::show(double fraction) {
    if (!on_terminal_) {
        return;
    }
    const int percent = int(fraction * 100);
    if (percent == shown_) {
        return;
    }
    shown_ = percent;
    constexpr int kCells = 40;
    const int filled = percent * kCells / 100;
    out_ << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(kCells - filled), '.')
         << "] " << percent << "%" << std::flush;
}

void ProgressBar::done() {
    if (on_terminal_ && shown_ >= 0) {
        out_ << "\n";
    }
}

}  // namespace dsmplay
