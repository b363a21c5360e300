// The `intro` executable run as a user runs it, for the tests of its command line.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {

struct Invocation {
    int exit_status = -1;
    std::string output;  // standard output and standard error together
};

class IntroCommand : public HeadlessRunTest {
  protected:
    // Runs `intro` with `arguments`, or another `program` found on PATH; with `stdout_to`
    // its standard output goes to that file and only its standard error is kept.
    Invocation invoke(const std::string& arguments, const std::string& program = INTRO_EXECUTABLE,
                      const std::string& environment = "", const std::string& stdout_to = "") {
        std::string command = environment + " " + program + " " + arguments + " 2>&1" +
                              (stdout_to.empty() ? "" : " >" + stdout_to);
        Invocation result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            result.output.append(buffer, got);
        }
        int status = pclose(pipe);
        result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
};

}  // namespace e2e
