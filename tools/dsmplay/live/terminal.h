// The terminal while the live player's screen is up: the alternate screen, the cursor hidden,
// line wrap off; put back as it was when the object goes, whatever ended the play (q, Ctrl-C,
// SIGTERM, a failure). A resize (SIGWINCH) is noted for the next draw.
//
//     LiveTerminal terminal;                   // on standard output, a terminal
//     if (terminal.resized()) canvas = Canvas(terminal.width(), terminal.height());
//     terminal.draw(canvas);
#pragma once
#include <csignal>

#include "tools/dsmplay/live/canvas.h"

namespace dsmplay {

class LiveTerminal {
  public:
    LiveTerminal();
    ~LiveTerminal();
    LiveTerminal(const LiveTerminal&) = delete;
    LiveTerminal& operator=(const LiveTerminal&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the size changed since the last call (and the screen was cleared for it).
    bool resized();
    void draw(const Canvas& canvas);

    bool colour() const { return colour_; }    // a terminal with colours, and no NO_COLOR
    bool unicode() const { return unicode_; }  // the locale writes UTF-8

  private:
    void read_size();

    int width_ = 80;
    int height_ = 24;
    bool colour_ = false;
    bool unicode_ = false;
    struct sigaction previous_resize_ {};
};

}  // namespace dsmplay
