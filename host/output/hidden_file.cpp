#include "host/output/hidden_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;
constexpr std::string_view kPartialMark = ".partial-";

// ".STEM.partial-PID-N.EXT", N counting up over the process's life.
std::string partial_name(const std::string& folder, const std::string& stem,
                         const std::string& extension) {
    static std::atomic<unsigned> made{0};
    std::string name = "." + stem;
    name += kPartialMark;
    name += std::to_string(getpid()) + "-" + std::to_string(made++) + extension;
    return (fs::path(folder) / name).string();
}

// The process that made partial file `name`, when the name is ".STEM.partial-PID-N.EXT" for
// this stem and extension; 0 otherwise.
pid_t maker_of(std::string_view name, const std::string& stem, const std::string& extension) {
    const std::string start = "." + stem + std::string(kPartialMark);
    if (name.size() <= start.size() + extension.size() || !name.starts_with(start) ||
        !name.ends_with(extension)) {
        return 0;
    }
    std::string_view middle =
        name.substr(start.size(), name.size() - start.size() - extension.size());
    pid_t pid = 0;
    unsigned count = 0;
    const char* end = middle.data() + middle.size();
    auto [dash, failed] = std::from_chars(middle.data(), end, pid);
    if (failed != std::errc() || dash == end || *dash != '-' || pid <= 0) {
        return 0;
    }
    auto [after, bad_count] = std::from_chars(dash + 1, end, count);
    return bad_count == std::errc() && after == end ? pid : 0;
}

// Removes the partial files of `stem` and `extension` in `folder` whose process is gone: what a
// killed run left where unnamed files cannot be made. A process that is alive, ours or another
// user's, keeps its files.
void remove_dead_partials(const std::string& folder, const std::string& stem,
                          const std::string& extension) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(
             folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied, error)) {
        const pid_t pid = maker_of(entry.path().filename().native(), stem, extension);
        if (pid != 0 && kill(pid, 0) != 0 && errno == ESRCH) {
            unlink(entry.path().c_str());
        }
    }
}

}  // namespace

HiddenFile::HiddenFile(const std::string& folder, const std::string& stem,
                       const std::string& extension, Name name)
    : folder_(folder.empty() ? "." : folder), stem_(stem), extension_(extension) {
    remove_dead_partials(folder_, stem_, extension_);
    // An unnamed file is linked into place through /proc (AT_EMPTY_PATH needs a privilege):
    // without /proc it could not be put in place at all.
    static const bool can_link_unnamed = access("/proc/self/fd", F_OK) == 0;
    if (name == Name::kNoneWherePossible && can_link_unnamed) {
        fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    }
    if (fd_ >= 0) {
        unnamed_ = true;
        path_ = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd_);
        return;
    }
    // O_EXCL never opens what is there: a name that is taken is passed over.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path_ = partial_name(folder_, stem_, extension_);
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        errno_ = errno;
        path_.clear();
    }
}

HiddenFile::~HiddenFile() {
    close_fd();
    if (!unnamed_ && !in_place_ && !path_.empty()) {
        unlink(path_.c_str());
    }
}

void HiddenFile::close_fd() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool HiddenFile::link_to(const std::string& target) {
    if (!unnamed_) {
        return link(path_.c_str(), target.c_str()) == 0;
    }
    // Through /proc any user may link the file; AT_EMPTY_PATH needs a privilege, but no /proc.
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    if (linkat(AT_FDCWD, own.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    return errno == ENOENT && linkat(fd_, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0;
}

bool HiddenFile::put_in_place(const std::string& target) {
    if (fd_ < 0) {
        errno = errno_;
        return false;
    }
    if (unnamed_) {
        // A link cannot replace a name, so the file gets a partial name first, for a moment.
        std::string named;
        for (int attempt = 0; attempt < kNameAttempts && named.empty(); ++attempt) {
            std::string candidate = partial_name(folder_, stem_, extension_);
            if (link_to(candidate)) {
                named = candidate;
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (named.empty() || rename(named.c_str(), target.c_str()) != 0) {
            const int reason = named.empty() ? EEXIST : errno;
            if (!named.empty()) {
                unlink(named.c_str());
            }
            errno = reason;
            return false;
        }
    } else if (rename(path_.c_str(), target.c_str()) != 0) {
        return false;
    }
    in_place_ = true;
    close_fd();
    return true;
}

void HiddenFile::forget_name() {
    if (unnamed_ || fd_ < 0) {
        return;
    }
    unlink(path_.c_str());
    unnamed_ = true;
    path_ = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd_);
}

bool HiddenFile::link_as_new(const std::string& target) {
    if (fd_ < 0) {
        errno = errno_;
        return false;
    }
    if (!link_to(target)) {
        return false;
    }
    close_fd();  // a named partial is removed when the file is dropped: the new name keeps it
    return true;
}

}  // namespace host
