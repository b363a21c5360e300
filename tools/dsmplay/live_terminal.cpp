// The terminal's side of the live modes: its width, the host's clock and Ctrl-C.
#include "tools/dsmplay/live_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace {

constexpr size_t kAssumedWidth = 80;  // when the terminal does not say

volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) {
    interrupted = 1;
}

}  // namespace

double live_host_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t live_terminal_width() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kAssumedWidth;
    }
    return size.ws_col;
}

LiveInterrupt::LiveInterrupt() : previous_(std::signal(SIGINT, on_interrupt)) {
    interrupted = 0;
}

LiveInterrupt::~LiveInterrupt() {
    std::signal(SIGINT, previous_);
}

bool LiveInterrupt::caught() const {
    return interrupted != 0;
}
