// The program's DOS standard output, passed on to a host stream as it is written. DOS ends
// lines with CR LF; the host gets LF alone, and a lone CR is kept.
#pragma once
#include <ostream>
#include <string_view>

namespace host {

class TextEcho {
  public:
    explicit TextEcho(std::ostream& out) : out_(out) {}
    ~TextEcho();  // a CR still held back is written

    void write(std::string_view text);

  private:
    std::ostream& out_;
    bool held_carriage_return_ = false;  // a CR at the end of the last text, maybe before LF
};

}  // namespace host
