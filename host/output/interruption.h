// SIGINT and SIGTERM end a run cleanly instead of killing the process: the handler only notes
// the signal, and the programs' loops look at it, stop, and write what was captured so far.
// SIGPIPE is ignored, so that a write to a closed pipe fails with a message like any other.
//
//     catch_interruptions();                 // once, at the start of main
//     while (working && interruption() == 0) ...
//     return exit_status_after(status);      // 130 after SIGINT, 143 after SIGTERM
#pragma once
#include <string>

namespace host {

void catch_interruptions();
int interruption();  // the signal that came, or 0
int exit_status_after(int status);
std::string interruption_name();  // "SIGINT" or "SIGTERM"

}  // namespace host
