/*
 * Shifts the tail of an open file towards its end to free space at a given offset. It first asks
 * the file system to insert blocks, which rewrites no data, and copies the tail itself when that
 * gives no room. The copying uses positioned reads and writes, so the descriptor's offset is set
 * once, at the end.
 */
#include "host/output/room_at_start.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr uint64_t kMoveChunkBytes = uint64_t{1} << 20;

base::Error system_error(const char* what) {
    return base::Error{std::string(what) + ": " + std::strerror(errno)};
}

// The room of whole blocks inserted at `start`, or 0 where the file system cannot insert one.
uint64_t inserted_room(int fd, uint64_t start, uint64_t bytes) {
    struct statfs file_system {};
    if (fstatfs(fd, &file_system) != 0 || file_system.f_bsize <= 0) {
        return 0;
    }
    const auto block = uint64_t(file_system.f_bsize);
    // Rounds up to whole blocks, as the insertion demands: with 4096-byte blocks, 60 bytes give
    // 4096 and 5000 give 8192.
    const uint64_t room = (bytes + block - 1) / block * block;
    if (start % block != 0 ||
        fallocate(fd, FALLOC_FL_INSERT_RANGE, off_t(start), off_t(room)) != 0) {
        return 0;
    }
    return room;
}

bool read_exactly(int fd, uint8_t* into, uint64_t length, uint64_t offset) {
    while (length > 0) {
        const ssize_t n = pread(fd, into, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A read of 0 bytes means that the file ended too early, and it sets no errno; EIO
            // gives the caller's message a reason.
            errno = n == 0 ? EIO : errno;
            return false;
        }
        into += n;
        length -= uint64_t(n);
        offset += uint64_t(n);
    }
    return true;
}

bool write_exactly(int fd, const uint8_t* from, uint64_t length, uint64_t offset) {
    while (length > 0) {
        const ssize_t n = pwrite(fd, from, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        from += n;
        length -= uint64_t(n);
        offset += uint64_t(n);
    }
    return true;
}

// Moves [start, end) `bytes` later, its last part first, so that nothing is overwritten
// before it is read.
base::Result<void> move_later(int fd, uint64_t start, uint64_t end, uint64_t bytes) {
    std::vector<uint8_t> chunk(
        size_t(std::min(kMoveChunkBytes, std::max<uint64_t>(end - start, 1))));
    // With start 0 and end 2.5 MiB the parts moved are 1.5 to 2.5, 0.5 to 1.5 and 0 to 0.5 MiB.
    // Going forwards instead would overwrite bytes not yet read whenever `bytes` is less than the
    // tail's length.
    for (uint64_t stop = end; stop > start;) {
        const uint64_t length = std::min<uint64_t>(chunk.size(), stop - start);
        stop -= length;
        if (!read_exactly(fd, chunk.data(), length, stop)) {
            return system_error("cannot read back");
        }
        if (!write_exactly(fd, chunk.data(), length, stop + bytes)) {
            return system_error("cannot write");
        }
    }
    return {};
}

}  // namespace

base::Result<uint64_t> make_room_at_start(int fd, uint64_t start, uint64_t bytes) {
    struct stat file {};
    if (fstat(fd, &file) != 0) {
        return system_error("cannot read back");
    }
    const auto end = uint64_t(file.st_size);
    // Blocks can only be inserted before the file's end, so a start at or past it goes the other
    // way.
    uint64_t room = start < end ? inserted_room(fd, start, bytes) : 0;
    if (room == 0) {
        // The smaller of the two keeps end - start from wrapping around in unsigned arithmetic;
        // with a start past the end nothing is moved.
        if (auto moved = move_later(fd, std::min(start, end), end, bytes); !moved) {
            return moved.error();
        }
        room = bytes;
    }
    if (lseek(fd, 0, SEEK_END) < 0) {
        return system_error("cannot write");
    }
    return room;
}

}  // namespace host
