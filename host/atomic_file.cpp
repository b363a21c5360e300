/*
 * Writes go to a temporary path and commit() renames that path over the target. The flag
 * committed_ tells the destructor whether anything is left to remove, so an early return or a
 * failed rename still cleans up.
 */
#include "host/atomic_file.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace host {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::filesystem::path target(path_);
    // A device or a pipe (/dev/stdout, a FIFO) is written as it is: renaming over it would
    // replace it.
    std::error_code error;
    auto status = std::filesystem::status(target, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        temp_path_ = path_;
        // Keeps the destructor from removing the device itself, as both paths are now the same.
        committed_ = true;
        return;
    }
    // For process 12, "shot.png" becomes ".shot.partial-12.png", in the same folder so that the
    // rename stays within one file system.
    std::string hidden = "." + target.stem().string() + ".partial-" + std::to_string(getpid()) +
                         target.extension().string();
    temp_path_ = (target.parent_path() / hidden).string();
}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    std::error_code ignored;
    std::filesystem::remove(temp_path_, ignored);
}

std::string AtomicFile::commit() {
    if (temp_path_ == path_) return "";
    std::error_code error;
    std::filesystem::rename(temp_path_, path_, error);
    if (error) return path_ + ": " + error.message();
    committed_ = true;
    return "";
}

std::string write_file_atomically(const std::string& path, std::span<const uint8_t> bytes) {
    AtomicFile file(path);
    {
        std::ofstream out(file.temp_path(), std::ios::binary | std::ios::trunc);
        if (!out) return path + ": cannot create the file: " + std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the test below, before the
        // rename.
        out.close();
        if (!out) return path + ": cannot write the file: " + std::strerror(errno);
    }
    return file.commit();
}

}  // namespace host
