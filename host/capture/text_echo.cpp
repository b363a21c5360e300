#include "host/capture/text_echo.h"

namespace host {

TextEcho::~TextEcho() {
    if (held_carriage_return_) {
        out_ << '\r' << std::flush;
    }
}

void TextEcho::write(std::string_view text) {
    for (char c : text) {
        if (held_carriage_return_ && c != '\n') {
            out_ << '\r';
        }
        held_carriage_return_ = c == '\r';
        if (!held_carriage_return_) {
            out_ << c;
        }
    }
    // DOS output is unbuffered: the joke's two halves must show apart, with the pause between.
    out_ << std::flush;
}

}  // namespace host
