/*
 * Supplies the version text from the PROJECT_VERSION macro, alone or after a program's name.
 */
#include "host/cli/version.h"

namespace cli {

std::string_view project_version() {
    return PROJECT_VERSION;
}

std::string program_and_version(std::string_view program) {
    return std::string(program) + " " + std::string(project_version());
}

}  // namespace cli
