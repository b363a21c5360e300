#include "tools/dsmplay/input_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "import/import.h"

namespace dsmplay {
namespace {

namespace fs = std::filesystem;

base::Error cannot_read(const fs::path& path, const std::string& why) {
    return base::Error{path.string() + ": cannot read: " + why};
}

// True when the regular file at `path` is a song by its content; an error when it cannot be
// read.
base::Result<bool> is_song(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return cannot_read(path, std::strerror(errno));
    }
    std::vector<uint8_t> head(import::kSongHeadBytes);
    size_t got = 0;
    struct stat file {};
    const bool sized = ::fstat(fd, &file) == 0;
    ssize_t n = 0;
    while (got < head.size() && (n = ::read(fd, head.data() + got, head.size() - got)) != 0) {
        if (n < 0 && errno != EINTR) {
            break;
        }
        got += n > 0 ? size_t(n) : 0;
    }
    const int read_error = n < 0 ? errno : 0;
    ::close(fd);
    if (!sized || read_error != 0) {
        return cannot_read(path, std::strerror(sized ? read_error : EIO));
    }
    return import::looks_like_song({head.data(), got}, uint64_t(file.st_size));
}

// The songs under `folder`, in name order, each subfolder's in its place.
void add_folder(const fs::path& folder, std::vector<base::Result<std::string>>& list) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) {
        list.emplace_back(cannot_read(folder, error.message()));
        return;
    }
    std::ranges::sort(entries, [](const fs::path& a, const fs::path& b) {
        return a.filename().native() < b.filename().native();
    });
    for (const fs::path& entry : entries) {
        // A link to a folder is not followed, so a link back up cannot make the walk endless.
        const fs::file_status own = fs::symlink_status(entry, error);
        if (!error && fs::is_directory(own)) {
            add_folder(entry, list);
            continue;
        }
        const fs::file_status target = fs::status(entry, error);
        if (error) {
            list.emplace_back(cannot_read(entry, error.message()));
            continue;
        }
        // Pipes, devices and sockets are no songs, and reading them could wait for ever.
        if (!fs::is_regular_file(target)) {
            continue;
        }
        const base::Result<bool> song = is_song(entry);
        if (!song) {
            list.emplace_back(song.error());
        } else if (*song) {
            list.emplace_back(entry.string());
        }
    }
}

}  // namespace

std::vector<base::Result<std::string>> expand_inputs(std::span<const std::string> arguments) {
    std::vector<base::Result<std::string>> list;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument != "-" && fs::is_directory(argument, error)) {
            add_folder(argument, list);
        } else {
            list.emplace_back(argument);
        }
    }
    return list;
}

}  // namespace dsmplay
