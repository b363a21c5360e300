// What other readers find in a file the programs wrote, for the tests: the frame count that
// libsndfile, sox and ffmpeg find (the tools when they are installed), and libsndfile's tags.
#pragma once
#include <sndfile.h>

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

// libsndfile's frame count of the file and each installed tool's, as it prints it ("1200\n").
// sox reads an RF64 file through to its end (a minute for 6 GB, even when the
// file is sparse), so it is asked of files up to `sox_bytes` long only.
inline std::map<std::string, std::string> frames_read_by_tools(const std::string& path,
                                                               uint64_t sox_bytes = 1u << 30) {
    std::map<std::string, std::string> frames;
    SF_INFO info{};
    if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
        frames["libsndfile"] = std::to_string(info.frames) + "\n";
        sf_close(file);
    } else {
        frames["libsndfile"] = "(failed) " + std::string(sf_strerror(nullptr));
    }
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

// The title, software and comment that libsndfile reads, one a line.
inline std::string tags_read_by_libsndfile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return "(failed)";
    }
    std::string tags;
    for (const int kind : {SF_STR_TITLE, SF_STR_SOFTWARE, SF_STR_COMMENT}) {
        const char* text = sf_get_string(file, kind);
        tags += std::string(text == nullptr ? "" : text) + "\n";
    }
    sf_close(file);
    return tags;
}

}  // namespace host::testing
