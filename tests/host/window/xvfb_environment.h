// A private X server for the window tests: Xvfb on a free display, started once per test
// program and stopped at its end, with SDL's dummy audio driver. When no X server can be
// started, the window tests skip and say why.
#pragma once
#include <string>

namespace host::testing {

// "" when the display is up; otherwise why not, for GTEST_SKIP.
const std::string& xvfb_unavailable_reason();

}  // namespace host::testing

// Skips the current test when there is no X server.
#define REQUIRE_XVFB()                                                                             \
    do {                                                                                           \
        if (!::host::testing::xvfb_unavailable_reason().empty())                                   \
            GTEST_SKIP() << "window test skipped: " << ::host::testing::xvfb_unavailable_reason(); \
    } while (false)
