// A program run beside ours (ffmpeg), started without a shell and in a process group of its
// own: Ctrl-C at the terminal reaches only us, and we finish the child in order.
//
//     ChildProcess ffmpeg({"/usr/bin/ffmpeg", "-i", "-", "out.mp4"}, true, log_fd);
//     ffmpeg.write(bytes);                   // to its standard input
//     int status = ffmpeg.wait();            // its exit status; -1 if it did not run
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

class ChildProcess {
  public:
    // `takes_input`: a pipe to its standard input; `error_fd`: where its standard error goes
    // (-1: ours).
    ChildProcess(const std::vector<std::string>& arguments, bool takes_input, int error_fd);
    ~ChildProcess();  // waits for it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool write(std::span<const uint8_t> bytes);  // false once it stopped taking input
    // Whether it has the file of our descriptor `fd` open (as a file it was given by name).
    bool has_open(int fd) const;
    int wait();

  private:
    int pid_ = -1;
    int input_ = -1;
    int status_ = -1;
};

}  // namespace host
