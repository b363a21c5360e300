#include "host/cli/version.h"

namespace cli {

std::string_view project_version() {
    return PROJECT_VERSION;
}

}  // namespace cli
