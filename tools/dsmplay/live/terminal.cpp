/*
 * Takes over the terminal on standard output for as long as a LiveTerminal lives, and puts back
 * the screen and the earlier SIGWINCH handler when it goes. The signal handler only sets a flag;
 * resized() acts on it in normal flow, so it must be called before a canvas is made from the width
 * and height.
 */
#include "tools/dsmplay/live/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace dsmplay {
namespace {

// Alternate screen, cursor hidden, no wrap at the last column; and back.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[2J";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";

volatile std::sig_atomic_t resize_seen = 0;

void note_resize(int) {
    resize_seen = 1;
}

// Writes all of `text`, as far as the terminal takes it.
void write_all(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n <= 0) {
            return;
        }
        text.remove_prefix(size_t(n));
    }
}

bool has_colour() {
    const char* no_colour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return (no_colour == nullptr || *no_colour == '\0') && term != nullptr &&
           std::string_view(term) != "dumb";
}

bool writes_utf8() {
    std::setlocale(LC_CTYPE, "");
    // Compared before the locale changes back, because setlocale may overwrite the string
    // nl_langinfo gave.
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

}  // namespace

LiveTerminal::LiveTerminal() : colour_(has_colour()), unicode_(writes_utf8()) {
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    // Installed before the size is read, so a resize in between is still noticed by the next
    // resized().
    sigaction(SIGWINCH, &action, &previous_resize_);
    read_size();
    write_all(kEnter);
}

LiveTerminal::~LiveTerminal() {
    write_all(kLeave);
    sigaction(SIGWINCH, &previous_resize_, nullptr);
}

void LiveTerminal::read_size() {
    winsize size{};
    // A failed call or a size of zero keeps the width and height from before.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
        width_ = size.ws_col;
        height_ = size.ws_row;
    }
}

bool LiveTerminal::resized() {
    if (resize_seen == 0) {
        return false;
    }
    // Reset before the size is read: a signal that comes during the read sets it again for the
    // next call.
    resize_seen = 0;
    read_size();
    write_all(kClear);
    return true;
}

void LiveTerminal::draw(const Canvas& canvas) {
    write_all(canvas.render(colour_));
}

}  // namespace dsmplay
