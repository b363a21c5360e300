/*
 * Starts Xvfb as a child process before the first test and stops it after the last. The child
 * reports its display number through a pipe; the parent puts it in DISPLAY and then tries SDL
 * against it. The outcome is kept in one string, reason(), which starts out as a failure text and
 * is emptied only when every step has worked, so the tests skip unless SetUp got to its end.
 */
#include "tests/host/window/xvfb_environment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace host::testing {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kAnswerAttempts = 50, kAnswerPauseMs = 100;

class XvfbEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) {
            return fail("no pipe for Xvfb");
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Xvfb writes the display number it chose to descriptor 3; -noreset keeps it from
            // restarting, and refusing connections, each time its last client leaves.
            dup2(pipe_fds[1], 3);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-noreset",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if execlp fails; _exit leaves the parent's exit handlers and buffered
            // output alone.
            _exit(127);
        }
        // The parent must drop its write end: if the child dies without answering, the read then
        // sees end of file at once instead of waiting out the timeout.
        close(pipe_fds[1]);
        std::string display = read_display(pipe_fds[0]);
        close(pipe_fds[0]);
        if (display.empty()) {
            return fail("Xvfb could not be started (is xvfb installed?)");
        }
        setenv("DISPLAY", (":" + display).c_str(), 1);
        // Keeps SDL from choosing a Wayland session over the private X server.
        unsetenv("WAYLAND_DISPLAY");
        if (!answers()) {
            return fail("Xvfb started but did not answer on :" + display);
        }
        reason() = "";
    }

    void TearDown() override {
        // Covers a server never started, a failed fork and a second call after fail(). The guard
        // matters because kill(-1, ...) would signal every process it may.
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    static std::string& reason() {
        static std::string text = "the X server was not started";
        return text;
    }

  private:
    // Whether SDL reaches the server, retried for a while: a loaded machine may need a moment.
    static bool answers() {
        for (int attempt = 0; attempt < kAnswerAttempts; ++attempt) {
            // The driver name is asked for only after a successful start, as it is null otherwise.
            // Comparing it rules out SDL having fallen back to another driver.
            bool reached = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                           std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (reached) {
                return true;
            }
            // 50 attempts with 100 ms between them add up to 5 s of waiting.
            SDL_Delay(kAnswerPauseMs);
        }
        return false;
    }

    static std::string read_display(int fd) {
        std::string number;
        pollfd waiting{fd, POLLIN, 0};
        char c;
        // The timeout applies to each byte. A newline, end of file or an error also ends the loop,
        // and an empty result means no display.
        while (poll(&waiting, 1, kStartTimeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        return number;
    }

    void fail(const std::string& why) {
        // TearDown comes first so that a server which started but is of no use does not outlive
        // the failure.
        TearDown();
        reason() = why;
    }

    pid_t pid_ = -1;
};

// Registered during static initialisation, before main runs the tests. GoogleTest owns the object
// and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

const std::string& xvfb_unavailable_reason() {
    return XvfbEnvironment::reason();
}

}  // namespace host::testing
