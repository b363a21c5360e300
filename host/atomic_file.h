// Output files that appear whole or not at all: the data goes to a hidden file beside the target
// and is renamed over it only when complete, so a failed run leaves no partial file. A target
// that exists and is no regular file (a device, a pipe) is written directly.
//
//     AtomicFile file("shot.png");
//     write everything to file.temp_path();
//     std::string error = file.commit();   // "" on success
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace host {

class AtomicFile {
  public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // removes the hidden file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& path() const { return path_; }
    // Keeps the target's extension, for tools that choose a format by it.
    const std::string& temp_path() const { return temp_path_; }
    std::string commit();

  private:
    std::string path_;
    std::string temp_path_;
    bool committed_ = false;
};

// Writes `bytes` to `path` through an AtomicFile; returns "" or what went wrong.
std::string write_file_atomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
