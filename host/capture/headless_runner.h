// The front end with no window and no sound device: runs the machine's clock as fast as the
// host allows, presses the keys and takes the captures the options ask for.
//
//     RunOutcome outcome = run_headless(options, intro_main, std::cout, std::cerr);
#pragma once
#include <functional>
#include <ostream>

#include "host/capture/run_outcome.h"
#include "host/intro_cli/options.h"

namespace host {

// `text_out` receives the program's DOS standard output; `err` the front end's messages.
RunOutcome run_headless(const Options& options, const std::function<void()>& program,
                        std::ostream& text_out, std::ostream& err);

}  // namespace host
