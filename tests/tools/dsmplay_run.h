// Runs the dsmplay program as a user does, in a folder of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct ProgramRun {
    int status;
    std::string output;  // standard output and standard error together
};

// Runs `command` in the shell: its wait status and what it wrote to its standard output.
struct ShellRun {
    int wait_status;
    std::string output;
};
inline ShellRun run_shell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    return {::pclose(pipe), output};
}

class DsmplayCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dsmplay_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path.string();
    }

    // Runs dsmplay with `args`, or with `whole` the command line as it stands.
    static ProgramRun dsmplay(const std::string& args, bool whole = false) {
        const std::string command =
            (whole ? args : std::string(DSMPLAY_EXECUTABLE) + " " + args) + " 2>&1";
        const ShellRun run = run_shell(command);
        return {WEXITSTATUS(run.wait_status), run.output};
    }

    fs::path dir_;
};

inline std::vector<uint8_t> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
