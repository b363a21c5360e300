// The keys of live playback, read from the terminal without waiting and without echo.
//
//     LiveKeyboard keyboard;                 // raw input while it lives, if stdin is a terminal
//     if (auto key = keyboard.poll()) act(*key);
#pragma once
#include <termios.h>

#include <optional>
#include <string_view>

enum class LiveKey { NextOrder, PreviousOrder, TempoUp, TempoDown, VolumeUp, VolumeDown, Quit };

// What the bytes of one key press mean; nullopt for keys that do nothing.
std::optional<LiveKey> live_key_from_bytes(std::string_view bytes);

inline constexpr std::string_view live_key_help =
    "keys: n/right next order, p/left previous, +/- tempo, up/down volume, q quit";

class LiveKeyboard {
  public:
    LiveKeyboard();  // puts a terminal on stdin into raw mode; does nothing otherwise
    ~LiveKeyboard();
    LiveKeyboard(const LiveKeyboard&) = delete;
    LiveKeyboard& operator=(const LiveKeyboard&) = delete;

    std::optional<LiveKey> poll();

  private:
    bool raw_ = false;
    termios saved_{};
};
