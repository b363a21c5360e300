// The end of a run, common to every front end: write the captured files and the report, say
// what went wrong, and choose the exit status. A run ended by SIGINT or SIGTERM keeps what it
// captured up to then.
#pragma once
#include <ostream>

#include "host/capture/capture.h"
#include "host/intro_cli/options.h"
#include "pc/machine.h"

namespace host {

struct RunOutcome {
    // 0 success, 1 a fault or a file that could not be written, 130 or 143 after SIGINT or
    // SIGTERM
    int exit_status = 0;
    pc::RunResult run;
    pc::StateReport report;
};

RunOutcome conclude_run(const pc::Machine& machine, const pc::RunResult& run, Capture& capture,
                        std::ostream& err);

}  // namespace host
