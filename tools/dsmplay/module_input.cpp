/*
 * Reads a whole module from a path or from standard input, and holds it to the size of the largest
 * song file. The opened descriptor is judged first by its kind: a directory or an oversized
 * regular file is turned away unread, and anything else goes through one read loop with a growing
 * buffer. Each outcome after the opening lands in one result, so that the descriptor is closed in
 * a single place.
 */
#include "tools/dsmplay/module_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/output/interruption.h"
#include "host/output/run_inputs.h"
#include "playback/song_check.h"

namespace dsmplay {
namespace {

constexpr size_t kFirstReadBytes = size_t{64} * 1024;

base::Error too_large(const std::string& name, uint64_t size_bytes) {
    // Call only with a size over the limit: the error is taken from the check without asking
    // whether it failed.
    return {name + ": " + playback::fits_in_a_song_file(size_bytes).error().message};
}

base::Error cannot_read(const std::string& name) {
    // Uses errno, so it has to follow the failed call before anything else can change it.
    return {name + ": cannot read: " + std::strerror(errno)};
}

}  // namespace

base::Result<std::vector<uint8_t>> read_module_file(const std::string& path) {
    const bool standard_input = path == "-";
    const std::string name = standard_input ? "standard input" : path;
    const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return cannot_read(name);
    }
    host::note_input(fd, name);
    base::Result<std::vector<uint8_t>> result = std::vector<uint8_t>();
    // Zeroed, so that after a failed fstat the mode matches no file type and the reading itself
    // decides.
    struct stat file {};
    if (fstat(fd, &file) == 0 && S_ISDIR(file.st_mode)) {
        result = base::Error{name + ": " + std::strerror(EISDIR)};
    } else if (S_ISREG(file.st_mode) && !playback::fits_in_a_song_file(uint64_t(file.st_size))) {
        result = too_large(name, uint64_t(file.st_size));
    } else {
        // A device or a pipe tells no size: at most one byte more than the limit is read. The
        // buffer grows as the bytes come, so a small module costs no more than its size.
        const size_t most = playback::kLargestSongFileBytes + 1;
        // The extra byte leaves room for the read that finds the end: a file of 1000 bytes fits a
        // buffer of 1001 without growing.
        std::vector<uint8_t> bytes(
            std::min(most, S_ISREG(file.st_mode) ? size_t(file.st_size) + 1 : kFirstReadBytes));
        size_t got = 0;
        ssize_t n = 0;
        for (;;) {
            if (got == bytes.size()) {
                // A full buffer of this size already holds one byte more than the limit, which is
                // enough to refuse the input.
                if (bytes.size() == most) {
                    break;
                }
                bytes.resize(std::min(most, 2 * bytes.size()));
            }
            n = read(fd, bytes.data() + got, bytes.size() - got);
            // A signal that was not noted as an interruption only restarts the read. After a noted
            // one the loop ends with n negative, and the read is reported as failed.
            if (n < 0 && errno == EINTR && host::interruption() == 0) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += size_t(n);
        }
        bytes.resize(got);
        if (n < 0) {
            result = cannot_read(name);
        } else if (got > playback::kLargestSongFileBytes) {
            result = too_large(name, got);
        } else {
            result = std::move(bytes);
        }
    }
    if (!standard_input) {
        close(fd);
    }
    return result;
}

}  // namespace dsmplay
