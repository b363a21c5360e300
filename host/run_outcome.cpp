#include "host/run_outcome.h"

#include <span>

#include "host/atomic_file.h"

namespace host {

RunOutcome conclude_run(const pc::Machine& machine, const pc::RunResult& run, Capture& capture,
                        const Options& options, std::ostream& err) {
    RunOutcome outcome{0, run, machine.report()};
    std::vector<std::string> errors = capture.finish();
    if (!options.report_path.empty()) {
        std::string json = outcome.report.to_json();
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(json.data()), json.size());
        if (auto error = write_file_atomically(options.report_path, bytes); !error.empty())
            errors.push_back(error);
    }
    if (!run.fault.empty())
        errors.insert(errors.begin(), "the program crashed the machine: " + run.fault);
    for (const auto& error : errors) err << "intro: " << error << '\n';
    outcome.exit_status = errors.empty() ? 0 : 1;
    return outcome;
}

pc::Time run_limit(const Options& options) {
    return options.seconds ? pc::from_seconds(*options.seconds) : pc::kNever;
}

void schedule_keys(pc::Machine& machine, const Options& options) {
    for (double at : options.key_times)
        machine.schedule_key(pc::from_seconds(at), pc::keys::kSpace);
}

}  // namespace host
