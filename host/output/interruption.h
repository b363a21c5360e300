// SIGINT and SIGTERM end a run cleanly instead of killing the process: the handler only notes
// the signal, and the programs' loops look at it, stop, and write what was captured so far.
// SIGPIPE is ignored, so that a write to a closed pipe fails instead of killing the process.
// When standard output's reader has gone away (`dsmplay --patterns x.mod | head`), it has
// what it wanted: the output file notes it, the run stops as for a signal and ends as the
// standard tools end then, without a word and with exit status 141 (128 + SIGPIPE).
//
//     catch_interruptions();                 // once, at the start of main
//     while (working && interruption() == 0) ...
//     if (interruption() != 0 && !reader_gone()) ... say where the run stopped ...
//     return exit_status_after(status);      // 130 after SIGINT, 143 after SIGTERM, 141
#pragma once
#include <string>

namespace host {

void catch_interruptions();
int interruption();  // the signal that came (SIGPIPE for a closed standard output), or 0
int exit_status_after(int status);
std::string interruption_name();  // "SIGINT" or "SIGTERM"

void note_reader_gone();  // a write to standard output found its pipe closed
bool reader_gone();

}  // namespace host
