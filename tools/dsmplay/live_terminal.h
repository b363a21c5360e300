// The terminal's side of the live modes: its width, the host's clock and the interrupt key.
#pragma once
#include <cstddef>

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
