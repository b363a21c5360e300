// The offline modes over many files in one run: every module file that the inputs stand for
// (input_list.h), several at a time, with the output in the inputs' order as if the files had
// run one after the other. Text goes to standard output, each file's block after its name
// (--info --json: one JSON object a line, its "file" member first); --render and --convert
// write beside each module or into the folder -o names; a file that fails is reported on
// standard error after the others before it, and the rest go on.
//
//     if (is_batch(options)) return host::exit_status_after(run_batch(options, song_command));
#pragma once
#include <functional>
#include <ostream>

#include "base/result.h"
#include "tools/dsmplay/options.h"

namespace dsmplay {

// One file's command (options.inputs holds the one file): its text to `text`, the render's
// notes to `notes`.
using SongCommand = std::function<base::Result<void>(const Options& options, std::ostream* text,
                                                     std::ostream& notes)>;

// Runs `command` for every file, -j files at a time; 0 when every file succeeded, else 1.
int run_batch(const Options& options, const SongCommand& command);

}  // namespace dsmplay
