// A mistake in a song source, with the line it was found on.
#pragma once
#include <stdexcept>
#include <string>

class SongError : public std::runtime_error {
  public:
    SongError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};
