/*
 * Surrounds a run of the machine: options become a time limit and scheduled key presses
 * beforehand, and afterwards the captured files and the exit status are settled.
 */
#include "host/run_outcome.h"

namespace host {

RunOutcome conclude_run(const pc::Machine& machine, const pc::RunResult& run, Capture& capture,
                        std::ostream& err) {
    RunOutcome outcome{0, run, machine.report()};
    std::vector<std::string> errors = capture.finish(outcome.report.to_json());
    // The crash message goes in front so that it prints first; being in the list, it also keeps
    // commit() from running.
    if (!run.fault.empty())
        errors.insert(errors.begin(), "the program crashed the machine: " + run.fault);
    // Only a run that succeeded replaces files.
    if (errors.empty()) errors = capture.commit();
    for (const auto& error : errors) err << "intro: " << error << '\n';
    outcome.exit_status = errors.empty() ? 0 : 1;
    return outcome;
}

pc::Time run_limit(const Options& options) {
    // Presence is tested, not value: an explicit 0 is still converted, not taken as no limit.
    return options.seconds ? pc::from_seconds(*options.seconds) : pc::kNever;
}

void schedule_keys(pc::Machine& machine, const Options& options) {
    for (double at : options.key_times)
        machine.schedule_key(pc::from_seconds(at), pc::keys::kSpace);
}

}  // namespace host
