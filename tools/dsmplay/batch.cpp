/*
 * Runs one command over many module files and reports the results in input order. The arguments
 * are first expanded into a list of files or errors, and every output path is settled before any
 * file runs, so that clashes show up while nothing has been written. Each file then runs into
 * buffers of its own, and its outcome is printed when its turn comes. The inputs, planned paths,
 * refusals and outcomes share one index, so an entry that failed keeps its place instead of being
 * dropped.
 */
#include "tools/dsmplay/batch.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "host/output/interruption.h"
#include "host/output/output_stream.h"
#include "host/output/sound_file.h"
#include "tools/dsmplay/commands/commands.h"
#include "tools/dsmplay/commands/progress_bar.h"
#include "tools/dsmplay/in_order.h"
#include "tools/dsmplay/input_list.h"

namespace dsmplay {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one file leaves to be printed in its turn. An unset error means success; notes can come
// with either result.
struct FileOutcome {
    std::string text = {};
    std::string notes = {};
    std::optional<std::string> error = {};
};

// The file's options: the batch's, with the one file and its output.
Options file_options(const Options& batch, const std::string& input, const std::string& output) {
    Options options = batch;
    options.inputs = {input};
    options.output = output;
    options.quiet = true;  // the batch draws its own bar
    options.jobs = 1;      // the files share the processors, so each renders on one
    return options;
}

// A path as one file is named, whichever way it is written.
std::string file_key(const std::string& path) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and accepts a missing rest, so an
    // output not yet written also gets a key. If it fails, the absolute path serves instead.
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? fs::absolute(path, error) : canonical).lexically_normal().string();
}

// The output of every file that writes one, or why it cannot be written: two files that would
// write the same output, or an output that is one of the modules, which a file that runs
// before its reader would destroy.
struct Outputs {
    std::vector<std::string> paths;
    std::vector<std::optional<std::string>> refusals;
};

Outputs plan_outputs(const Options& options, const std::vector<base::Result<std::string>>& inputs) {
    // Both lists are as long as the inputs. An empty path stands for an input that failed or a
    // mode that writes no file of its own.
    Outputs plan{std::vector<std::string>(inputs.size()),
                 std::vector<std::optional<std::string>>(inputs.size())};
    if (options.mode != Mode::kRender && options.mode != Mode::kConvert) {
        return plan;
    }
    // The set must be complete before the first output is checked, because an output may clash
    // with a module that comes later in the list.
    std::set<std::string> modules;
    for (const auto& input : inputs) {
        if (input && *input != "-") {
            modules.insert(file_key(*input));
        }
    }
    const char* extension =
        options.mode == Mode::kRender ? host::sound_format_extension(options.format) : ".dsm";
    std::map<std::string, std::string> writers;  // output key -> the file that writes it
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!inputs[i]) {
            continue;
        }
        plan.paths[i] = output_path(file_options(options, *inputs[i], options.output), extension);
        const std::string key = file_key(plan.paths[i]);
        // A device may take the output of several files, so neither refusal applies to it.
        if (output_is_device(options)) {
            continue;
        }
        if (modules.contains(key)) {
            // emplace keeps the first entry for a key, so the first file keeps the output and
            // later ones are refused. Converting a/song.mod and b/song.mod into one folder gives
            // song.dsm twice, and only the first is written.
            plan.refusals[i] = plan.paths[i] + ": is one of the modules given; not written";
        } else if (const auto [at, added] = writers.emplace(key, *inputs[i]); !added) {
            plan.refusals[i] =
                plan.paths[i] + ": is also the output of " + at->second + "; not written";
        }
    }
    return plan;
}

std::string shown_name(const std::string& input) {
    return input == "-" ? "standard input" : input;
}

// The file's text as the batch shows it: after a line with its name, or as a JSON object
// whose first member is the name.
std::string with_name(const Options& options, const std::string& name, const std::string& text) {
    if (options.mode == Mode::kInfo && options.json && !text.empty() && text.front() == '{') {
        // The text's own opening brace is dropped and the name put in front: {"x": 1} for a.dsm
        // becomes {"file": "a.dsm", "x": 1}.
        return "{\"file\": " + json_string(name, true) + ", " + text.substr(1);
    }
    const char* label = options.mode == Mode::kInfo ? "file           " : "file ";
    return label + name + "\n" + text;
}

// "12/40 files, 0:03 left".
std::string progress_note(size_t done, size_t total, Clock::duration elapsed) {
    std::string note = std::to_string(done) + "/" + std::to_string(total) + " files";
    // With no file done there is no rate to go by, and the division below would be by zero.
    if (done == 0 || done == total) {
        return note;
    }
    // Takes the remaining files to need the average time so far: 12 of 40 done after 6 seconds
    // gives 6 * 28 / 12 = 14, shown as 0:14.
    const double seconds_left =
        std::chrono::duration<double>(elapsed).count() * double(total - done) / double(done);
    const long whole = std::lround(seconds_left);
    std::ostringstream left;
    left << ", " << whole / 60 << ':' << (whole % 60 < 10 ? "0" : "") << whole % 60 << " left";
    return note + left.str();
}

// The module files the arguments stand for; a folder with none in it is an error in its place.
std::vector<base::Result<std::string>> module_files(const std::vector<std::string>& arguments) {
    std::vector<base::Result<std::string>> files;
    for (const std::string& argument : arguments) {
        // Expanding one argument at a time shows which of them yielded nothing, so the error can
        // name it and stand in its place.
        std::vector<base::Result<std::string>> found = expand_inputs(std::span(&argument, 1));
        if (found.empty()) {
            files.emplace_back(base::Error{argument + ": no DSM or MOD module in it"});
        }
        std::ranges::move(found, std::back_inserter(files));
    }
    return files;
}

}  // namespace

int run_batch(const Options& options, const SongCommand& command) {
    const std::vector<base::Result<std::string>> inputs = module_files(options.inputs);
    const Outputs outputs = plan_outputs(options, inputs);
    const bool writes_text = options.mode == Mode::kInfo || options.mode == Mode::kPatterns;
    std::optional<host::OutputStream> out;
    // Only the text modes open standard output; for the others the stream stays empty, and the
    // tests of it below skip the printing and the commit.
    if (writes_text) {
        out.emplace("-");
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    const unsigned jobs =
        options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());

    ProgressBar bar(isatty(STDERR_FILENO) != 0 && !options.quiet, std::cerr);
    const Clock::time_point start = Clock::now();
    Clock::time_point drawn{};
    size_t done = 0;
    auto draw = [&](bool now) {
        const Clock::time_point at = Clock::now();
        // Redraws at most every 100 ms unless forced.
        if (now || at - drawn >= std::chrono::milliseconds(100)) {
            drawn = at;
            bar.show(double(done) / double(std::max<size_t>(inputs.size(), 1)),
                     progress_note(done, inputs.size(), at - start));
        }
    };

    std::atomic<bool> output_failed{false};
    bool any_failed = false;
    bool any_text = false;
    run_in_order<FileOutcome>(
        inputs.size(), jobs,
        [&](size_t i) -> FileOutcome {
            // Failed inputs and refused outputs become outcomes without running the command, so
            // their errors also appear in input order.
            if (!inputs[i]) {
                return {.error = inputs[i].error().message};
            }
            if (outputs.refusals[i]) {
                return {.error = outputs.refusals[i]};
            }
            // Separate streams keep the text of files that run at the same time from mixing.
            std::ostringstream text;
            std::ostringstream notes;
            auto ran = command(file_options(options, *inputs[i], outputs.paths[i]), &text, notes);
            if (!ran) {
                // The text of a failed file is dropped, but its notes are still shown.
                return {.notes = notes.str(), .error = ran.error().message};
            }
            return {.text = text.str(), .notes = notes.str()};
        },
        [&](size_t i, FileOutcome outcome) {
            ++done;
            if (!outcome.notes.empty() || outcome.error) {
                // The bar is drawn on standard error too, so it has to go before messages are
                // printed there.
                bar.clear();
                std::cerr << outcome.notes;
                if (outcome.error) {
                    std::cerr << "dsmplay: " << *outcome.error << "\n";
                    any_failed = true;
                }
            }
            if (out && !outcome.error) {
                // A blank line separates text blocks, starting with the second one printed; JSON
                // objects follow each other without one.
                const bool json_lines = options.mode == Mode::kInfo && options.json;
                *out << (any_text && !json_lines ? "\n" : "")
                     << with_name(options, shown_name(*inputs[i]), outcome.text);
                any_text = true;
                // A failed write makes the stop condition below true, as there is no point in
                // running more files for it.
                output_failed = !out->status().ok();
            }
            // The last file forces a draw, so the bar reaches its full count even within the 100
            // ms.
            draw(done == inputs.size());
        },
        [&] { draw(false); }, [&] { return output_failed || host::interruption() != 0; });
    bar.done();

    if (out) {
        // A write failure can show up only here, and it makes the run fail even when every file
        // succeeded.
        if (auto written = out->commit(); !written) {
            std::cerr << "dsmplay: " << written.error().message << "\n";
            return 1;
        }
    }
    return any_failed ? 1 : 0;
}

}  // namespace dsmplay
