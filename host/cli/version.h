// The project's version, set once in the top CMakeLists.txt (project(... VERSION ...)).
#pragma once
#include <string>
#include <string_view>

namespace cli {

std::string_view project_version();

// "dsmplay 1.2.3": what --version prints, and the software a written file names.
std::string program_and_version(std::string_view program);

}  // namespace cli
