/*
 * Finishes the captures, commits them if there is no error, prints the errors and derives the exit
 * status. An interruption adds no error, so an interrupted run still commits its files.
 */
#include "host/capture/run_outcome.h"

#include <iomanip>

#include "host/output/interruption.h"

namespace host {

RunOutcome conclude_run(const pc::Machine& machine, const pc::RunResult& run, Capture& capture,
                        std::ostream& err) {
    RunOutcome outcome{0, run, machine.report()};
    std::vector<base::Error> errors = capture.finish(outcome.report.to_json());
    // The fault goes first in the messages, and its presence in the list also prevents the commit
    // below.
    if (!run.fault.empty()) {
        errors.insert(errors.begin(), {"the program crashed the machine: " + run.fault});
    }
    // Only a run that succeeded replaces files.
    if (errors.empty()) {
        errors = capture.commit();
    }
    for (const auto& error : errors) {
        err << "intro: " << error.message << '\n';
    }
    if (interruption() != 0 && !reader_gone()) {
        err << "intro: stopped by " << interruption_name() << " at " << std::fixed
            << std::setprecision(2) << pc::to_seconds(machine.now()) << " s of virtual time\n";
    }
    outcome.exit_status = exit_status_after(errors.empty() ? 0 : 1);
    return outcome;
}

}  // namespace host
