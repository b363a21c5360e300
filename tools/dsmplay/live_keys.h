// The keys of live playback, read from the terminal without waiting and without echo.
//
//     LiveKeyboard keyboard;                 // raw input while it lives, if stdin is a terminal
//     for (LiveKey key : keyboard.poll()) act(key);
#pragma once
#include <termios.h>

#include <string_view>
#include <vector>

enum class LiveKey { NextOrder, PreviousOrder, TempoUp, TempoDown, VolumeUp, VolumeDown, Quit };

// The keys in what the terminal sent, in order; bytes of keys that do nothing are skipped.
std::vector<LiveKey> live_keys_from_bytes(std::string_view bytes);

inline constexpr std::string_view live_key_help =
    "keys: n/right next order, p/left previous, +/- tempo, up/down volume, q quit";

class LiveKeyboard {
  public:
    LiveKeyboard();  // puts a terminal on stdin into raw mode; does nothing otherwise
    ~LiveKeyboard();
    LiveKeyboard(const LiveKeyboard&) = delete;
    LiveKeyboard& operator=(const LiveKeyboard&) = delete;

    std::vector<LiveKey> poll();  // what was pressed since the last poll

  private:
    bool raw_ = false;
    termios saved_{};
};
