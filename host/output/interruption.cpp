#include "host/output/interruption.h"

#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t caught = 0;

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
    return caught;
}

int exit_status_after(int status) {
    constexpr int kSignalled = 128;  // the shell's status for a process a signal ended
    return caught != 0 ? kSignalled + caught : status;
}

std::string interruption_name() {
    switch (caught) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "no signal";
    }
}

}  // namespace host
