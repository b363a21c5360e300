// Places to write an output to, made inside a test's own folder: symlinks, FIFOs and private
// device nodes, so that no test ever writes to the system's own /dev entries.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host::testing {

// The kernel's memory devices: every write to kFullDevice fails with ENOSPC, writes to
// kNullDevice are taken and dropped.
struct DeviceNumber {
    unsigned major, minor;
};
inline constexpr DeviceNumber kFullDevice{1, 7}, kNullDevice{1, 3};

// False when this process may not make device nodes (then the test is skipped).
inline bool make_device(const std::filesystem::path& path, DeviceNumber device) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(device.major, device.minor)) == 0;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in `folder`, hidden ones included, sorted.
inline std::string entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string listed;
    for (const auto& name : names) {
        listed += (listed.empty() ? "" : " ") + name;
    }
    return listed;
}

// The size of the largest file in `folder` that process `pid` has open, named or not (an
// unnamed one shows in /proc as "FOLDER/#INODE (deleted)"), or 0: an output being written.
inline uintmax_t largest_open_file(pid_t pid, const std::filesystem::path& folder) {
    uintmax_t largest = 0;
    std::error_code error;
    const std::string inside = folder.string() + "/";
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable);
        struct stat file {};
        if (!unreadable && target.starts_with(inside) && stat(entry.path().c_str(), &file) == 0 &&
            S_ISREG(file.st_mode)) {
            largest = std::max(largest, uintmax_t(file.st_size));
        }
    }
    return largest;
}

// Whether unnamed files (O_TMPFILE) can be made in `folder`.
inline bool unnamed_files_in(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// The data size a WAV file's header gives when its sizes agree with the file's length (a data
// chunk of odd length followed by its pad byte), or -1.
inline int64_t complete_wav_data_bytes(const std::string& text) {
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(text[at])) | uint32_t(uint8_t(text[at + 1])) << 8 |
               uint32_t(uint8_t(text[at + 2])) << 16 | uint32_t(uint8_t(text[at + 3])) << 24;
    };
    if (text.size() < 44 || text.compare(0, 4, "RIFF") != 0 ||
        text.compare(8, 8, "WAVEfmt ") != 0 || text.compare(36, 4, "data") != 0) {
        return -1;
    }
    const uint64_t data = le32(40);
    if (le32(4) != text.size() - 8 || 44 + data + (data & 1) != text.size()) {
        return -1;
    }
    return int64_t(data);
}

}  // namespace host::testing
