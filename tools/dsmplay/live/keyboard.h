// The terminal as live playback's keyboard: raw input while it lives, without echo, its keys
// read whole (playback::KeyReader) however the terminal's reads cut them.
//
//     LiveKeyboard keyboard;                 // raw input while it lives, if stdin is a terminal
//     for (playback::LiveKey key : keyboard.poll()) act(key);
#pragma once
#include <termios.h>

#include <vector>

#include "playback/live/keys.h"

namespace dsmplay {

class LiveKeyboard {
  public:
    LiveKeyboard();  // puts a terminal on stdin into raw mode; does nothing otherwise
    ~LiveKeyboard();
    LiveKeyboard(const LiveKeyboard&) = delete;
    LiveKeyboard& operator=(const LiveKeyboard&) = delete;

    std::vector<playback::LiveKey> poll();  // what was pressed since the last poll

  private:
    bool raw_ = false;
    termios saved_{};
    playback::KeyReader reader_;
};

}  // namespace dsmplay
