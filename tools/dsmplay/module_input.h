// Reading the module file that dsmplay is given: a path, or "-" for standard input. What no
// module could be (a directory, a file larger than any song, an endless device) is refused
// before it is read whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace dsmplay {

// The file's bytes, or a message that names the file and says what is wrong.
base::Result<std::vector<uint8_t>> read_module_file(const std::string& path);

}  // namespace dsmplay
