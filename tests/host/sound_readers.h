// What the system's own sound tools read of a file the programs wrote, for the tests: the frame
// count that sox and ffmpeg find, from whichever of them is installed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace host::testing {

inline std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        if (::pclose(pipe) != 0) {
            out = "(failed) " + out;
        }
    }
    return out;
}

// Each installed tool's frame count of the file, as it prints it ("1200\n"); none when neither
// is installed. sox reads an RF64 file through to its end (a minute for 6 GB, even when the
// file is sparse), so it is asked of files up to `sox_bytes` long only.
inline std::map<std::string, std::string> frames_read_by_tools(const std::string& path,
                                                               uint64_t sox_bytes = 1u << 30) {
    std::map<std::string, std::string> frames;
    if (std::filesystem::file_size(path) <= sox_bytes &&
        !command_output("command -v soxi").empty()) {
        frames["soxi"] = command_output("soxi -V0 -s '" + path + "'");
    }
    if (!command_output("command -v ffprobe").empty()) {
        frames["ffprobe"] = command_output(
            "ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 '" + path + "'");
    }
    return frames;
}

}  // namespace host::testing
