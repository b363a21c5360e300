#include "host/output/run_inputs.h"

#include <mutex>
#include <vector>

namespace host {
namespace {

// A file is its device and inode; the time of its last change tells it from a later file that
// was given the inode of one deleted meanwhile.
struct Input {
    dev_t device;
    ino_t inode;
    struct timespec changed;
    std::string name;

    bool is(const struct stat& file) const {
        return device == file.st_dev && inode == file.st_ino &&
               changed.tv_sec == file.st_ctim.tv_sec && changed.tv_nsec == file.st_ctim.tv_nsec;
    }
};

// The inputs of the whole run; a batch reads and writes on several threads.
struct Inputs {
    std::mutex lock;
    std::vector<Input> files;
};

Inputs& inputs() {
    static Inputs noted;
    return noted;
}

}  // namespace

void note_input(int fd, const std::string& name) {
    struct stat file {};
    // Only a regular file can be lost: a terminal or a pipe may well be an input and an output.
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        return;
    }
    Inputs& noted = inputs();
    std::lock_guard hold(noted.lock);
    noted.files.push_back({file.st_dev, file.st_ino, file.st_ctim, name});
}

std::optional<std::string> input_that_is(const struct stat& file) {
    Inputs& noted = inputs();
    std::lock_guard hold(noted.lock);
    for (const Input& input : noted.files) {
        if (input.is(file)) {
            return input.name;
        }
    }
    return std::nullopt;
}

}  // namespace host
