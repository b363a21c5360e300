// A step's result as tests compare it: "" when it succeeded, its message when it failed, so
// that a failing check shows why.
//
//     EXPECT_EQ(failure_message(file.commit()), "");
#pragma once
#include <string>

#include "base/result.h"

inline std::string failure_message(const base::Result<void>& result) {
    return result ? "" : result.error().message;
}
