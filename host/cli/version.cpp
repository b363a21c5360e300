#include "host/cli/version.h"

namespace host {

std::string_view project_version() {
    return PROJECT_VERSION;
}

}  // namespace host
