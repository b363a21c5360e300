// A file of our own that nobody sees until it is put in place, and that nothing is left of if
// it is not: the hidden file of an output, or a scratch file that a tool fills by name.
//
// Where the file system allows it the file has no name at all (O_TMPFILE), so that even a run
// killed by SIGKILL leaves nothing behind; elsewhere, and for a tool that chooses what to write
// by the file's extension (ffmpeg), it is ".STEM.partial-PID-N.EXT" beside where it goes. The
// partial files of that stem and extension that a process no longer alive left behind are
// removed when the next one is made.
//
//     HiddenFile file(folder, "song", ".wav");
//     write_all(file.fd(), bytes);             // or a tool writes to file.path()
//     file.put_in_place("song.wav");           // false with errno set when it cannot
#pragma once
#include <string>

namespace host {

class HiddenFile {
  public:
    enum class Name { kNoneWherePossible, kWithTheExtension };

    // fd() < 0 and error() set when it cannot be made.
    HiddenFile(const std::string& folder, const std::string& stem, const std::string& extension,
               Name name = Name::kNoneWherePossible);
    ~HiddenFile();  // removes it unless it was put in place
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;

    int fd() const { return fd_; }  // open for reading and writing
    // A name by which any process of ours opens the file: its own name, or for an unnamed file
    // /proc/PID/fd/N (N stays open until the file is dropped or put in place).
    const std::string& path() const { return path_; }
    int error() const { return errno_; }  // the system's reason when it could not be made
    bool unnamed() const { return unnamed_; }

    // Gives the file the name `target`, replacing what has that name; the file is then closed.
    bool put_in_place(const std::string& target);
    // Gives the file the name `target` only if nothing has that name yet (errno EEXIST then).
    bool link_as_new(const std::string& target);
    // Removes the name of a named file that a tool has opened by it: from then on it is unnamed.
    void forget_name();

  private:
    bool link_to(const std::string& target);
    void close_fd();

    std::string folder_, stem_, extension_;
    std::string path_;
    int fd_ = -1;
    int errno_ = 0;
    bool unnamed_ = false;
    bool in_place_ = false;
};

}  // namespace host
