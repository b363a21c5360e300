// Places to write an output to, made inside a test's own folder: symlinks, FIFOs and private
// device nodes, so that no test ever writes to the system's own /dev entries.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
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
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listed;
    for (const auto& name : names) listed += (listed.empty() ? "" : " ") + name;
    return listed;
}

}  // namespace host::testing
