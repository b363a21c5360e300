#include "host/output/interruption.h"

#include <atomic>
#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t caught = 0;
std::atomic<bool> standard_output_closed{false};

void note(int signal_number) {
    caught = signal_number;
}

}  // namespace

void catch_interruptions() {
    // Without SA_RESTART a blocked wait (for a FIFO's reader, a full pipe) returns at once.
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int interruption() {
    return caught != 0 ? caught : (reader_gone() ? SIGPIPE : 0);
}

void note_reader_gone() {
    standard_output_closed = true;
}

bool reader_gone() {
    return standard_output_closed;
}

int exit_status_after(int status) {
    constexpr int kSignalled = 128;  // the shell's status for a process a signal ended
    return interruption() != 0 ? kSignalled + interruption() : status;
}

std::string interruption_name() {
    switch (interruption()) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGPIPE:
            return "SIGPIPE";
        default:
            return "no signal";
    }
}

}  // namespace host
