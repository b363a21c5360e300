/*
 * Connects a machine's callbacks to a capture and a text echo, runs the program, and hands the
 * result to conclude_run(). The callbacks refer to locals of this function, so they are valid only
 * until it returns.
 */
#include "host/capture/headless_runner.h"

#include "host/capture/capture.h"
#include "host/capture/text_echo.h"
#include "host/output/interruption.h"

namespace host {

RunOutcome run_headless(const Options& options, const std::function<void()>& program,
                        std::ostream& text_out, std::ostream& err) {
    Capture capture(options);
    if (!capture.start_status()) {
        err << "intro: " << capture.start_status().error().message << '\n';
        return {1, {}, {}};
    }
    pc::Machine machine(options.machine);
    TextEcho echo(text_out);
    machine.on_text_output([&](std::string_view text) { echo.write(text); });
    machine.on_frame([&](const pc::Frame& frame) {
        capture.frame(frame);
        // A signal is noticed here, at the next frame, and the run then ends through
        // conclude_run() like any other.
        if (interruption() != 0) {
            machine.request_stop();
        }
    });
    machine.on_audio([&](const pc::AudioChunk& chunk) { capture.audio(chunk); });
    schedule_keys(machine, options);
    pc::RunResult run = machine.run(program, run_limit(options));
    return conclude_run(machine, run, capture, err);
}

}  // namespace host
