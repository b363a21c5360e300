// A fresh, empty folder for one test, unique to this process so that test runs in other
// checkouts of the project, sharing the temporary folder, never meet it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace host::testing {

inline std::filesystem::path make_scratch_folder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(test->test_suite_name()) + "_" +
                                                  test->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace host::testing
