// The project's version, set once in the top CMakeLists.txt (project(... VERSION ...)).
#pragma once
#include <string_view>

namespace cli {

std::string_view project_version();

}  // namespace cli
