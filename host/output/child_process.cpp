/*
 * Spawns a program, optionally with a pipe to its standard input, and collects its exit status.
 * `input_` is 0 or more while the pipe is open and `pid_` is positive until the child has been
 * waited for; the other methods test these before acting. The destructor waits too, so dropping
 * the object can block until the child ends.
 */
#include "host/output/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/output/output_file.h"

extern char** environ;

namespace host {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, bool takes_input,
                           int error_fd) {
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the child from inheriting the pipe's writing end, which would hide the
    // end of its input from it; the copy made by dup2 stays open.
    if (takes_input && pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (takes_input) {
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    }
    if (error_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, error_fd, STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with the default dispositions, not the SIGPIPE we ignore.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path.
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
        pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (takes_input) {
        // If we kept the reading end, writing after the child's death would fill the pipe and
        // block instead of failing.
        close(ends[0]);
        input_ = ends[1];
        if (pid_ <= 0) {
            close(input_);
            input_ = -1;
        }
    }
}

ChildProcess::~ChildProcess() {
    wait();
}

bool ChildProcess::write(std::span<const uint8_t> bytes) {
    return input_ >= 0 && write_all(input_, bytes);
}

bool ChildProcess::has_open(int fd) const {
    struct stat ours {};
    if (pid_ <= 0 || fstat(fd, &ours) != 0) {
        return false;
    }
    std::error_code error;
    const std::string folder = "/proc/" + std::to_string(pid_) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        struct stat theirs {};
        // Device and inode together identify a file, whatever name it was opened by.
        if (stat(entry.path().c_str(), &theirs) == 0 && theirs.st_dev == ours.st_dev &&
            theirs.st_ino == ours.st_ino) {
            return true;
        }
    }
    return false;
}

int ChildProcess::wait() {
    // Closing comes first: a child that reads to the end of its input would otherwise never exit,
    // and waitpid would block.
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ <= 0) {
        return status_;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // Exit status 3 gives 3; death by a signal gives -1. Later calls return the stored value.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

}  // namespace host
