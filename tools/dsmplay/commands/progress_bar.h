// A progress bar on a terminal, redrawn in place; nothing at all when not on a terminal.
#pragma once
#include <ostream>

namespace dsmplay {

class ProgressBar {
  public:
    ProgressBar(bool on_terminal, std::ostream& out) : on_terminal_(on_terminal), out_(out) {}
    void show(double fraction);  // 0 to 1
    void done();                 // ends the bar's line

  private:
    bool on_terminal_;
    std::ostream& out_;
    int shown_ = -1;  // percent last drawn
};

}  // namespace dsmplay
