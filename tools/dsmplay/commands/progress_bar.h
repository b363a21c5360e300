// A progress bar on a terminal, redrawn in place; nothing at all when not on a terminal.
#pragma once
#include <ostream>
#include <string>

namespace dsmplay {

class ProgressBar {
  public:
    ProgressBar(bool on_terminal, std::ostream& out) : on_terminal_(on_terminal), out_(out) {}
    // 0 to 1, with a note after the percentage ("12/40 files, 0:03 left").
    void show(double fraction, const std::string& note = {});
    void clear();  // erases the bar's line, for a message below it; show() draws it again
    void done();   // ends the bar's line

  private:
    bool on_terminal_;
    std::ostream& out_;
    int shown_ = -1;  // percent last drawn
    std::string note_;
};

}  // namespace dsmplay
