// The module files that dsmplay's file arguments stand for. A file stands for itself (it is
// read, and refused if it must be, when its turn comes), "-" for standard input, and a folder
// for every DSM and MOD module under it, at any depth, told from the other files by the start
// of their content (not by their names), in name order. What cannot be looked at (a folder
// that cannot be listed, a file that cannot be opened, a link to nothing) is an error in its
// place, which the caller reports and skips.
//
//     for (const base::Result<std::string>& input : dsmplay::expand_inputs(options.inputs)) {
//         if (!input) { std::cerr << "dsmplay: " << input.error().message << '\n'; continue; }
//         play(*input);
//     }
#pragma once
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace dsmplay {

std::vector<base::Result<std::string>> expand_inputs(std::span<const std::string> arguments);

}  // namespace dsmplay
