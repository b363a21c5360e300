// What the two live modes share: the listener's keys carried out through the player's control
// operations, the song's state for the status line, the terminal's width, the host's clock and
// the interrupt key.
#pragma once
#include <cstddef>

#include "tools/dsmplay/live_keys.h"
#include "tools/dsmplay/live_status.h"

// Seeks, tempo and volume through the control operations; Quit sets `quit`.
void live_carry_out(LiveKey key, bool& quit);
// Where the song stands now, `seconds` into it.
LiveStatus live_status(double seconds);
size_t live_terminal_width();
double live_host_seconds();

// While one lives, SIGINT (Ctrl-C) is caught and ends playback like the quit key.
class LiveInterrupt {
  public:
    LiveInterrupt();
    ~LiveInterrupt();
    LiveInterrupt(const LiveInterrupt&) = delete;
    LiveInterrupt& operator=(const LiveInterrupt&) = delete;
    bool caught() const;

  private:
    void (*previous_)(int);
};
