/*
 * Buffers output and sends it either to a hidden file that later takes the final path, or straight
 * to a descriptor for standard output, devices and pipes. The constructor picks the way; from then
 * on fd_, hidden_ and start_offset_ tell the other methods which one is in use. A failure is
 * recorded in status_, and once it is set the writing methods refuse. finish() flushes, copies in
 * a tool's scratch file and gives up the descriptor; commit() calls finish() if that was not done
 * and then puts the hidden file in place.
 */
#include "host/output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/output/interruption.h"
#include "host/output/room_at_start.h"
#include "host/output/run_inputs.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBufferBytes = size_t{64} * 1024;
constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit for a path

std::string reason(int error_number) {
    return std::strerror(error_number);
}

// The path that a chain of symlinks ends at; a link may point to a file not made yet.
std::string follow_links(std::string path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        std::error_code error;
        fs::path target = fs::read_symlink(path, error);
        if (error) {
            return path;
        }
        // A relative target counts from the folder of the link, not from the working directory:
        // /a/b/x.wav pointing to ../y.wav becomes /a/b/../y.wav.
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return path;  // a loop: creating the file beside it fails with the system's reason
}

bool same_file(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fails with "NAME: the output would overwrite the input" when `file` is one of the run's
// inputs, naming the input where its name differs.
base::Result<void> not_an_input(const std::string& name, const struct stat& file) {
    const std::optional<std::string> input = input_that_is(file);
    if (!input) {
        return {};
    }
    return base::Error{name + ": the output would overwrite the input" +
                       (*input == name ? "" : ", " + *input)};
}

// "FOLDER/STEM.interrupted.EXT", then "...interrupted-2.EXT" and on for the later attempts.
std::string interrupted_name(const fs::path& final_path, int attempt) {
    // For out/song.wav the first attempt gives out/song.interrupted.wav and the third
    // out/song.interrupted-3.wav, so the extension stays last.
    std::string name = final_path.stem().string() + ".interrupted";
    if (attempt > 1) {
        name += "-" + std::to_string(attempt);
    }
    return (final_path.parent_path() / (name + final_path.extension().string())).string();
}

}  // namespace

bool write_all(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // A write may take only a part, as on a pipe, so the loop goes on with the rest.
        bytes = bytes.subspan(size_t(n));
    }
    return true;
}

bool names_standard_output(const std::string& path) {
    struct stat target {
    }, standard_output{};
    return path == "-" ||
           (stat(path.c_str(), &target) == 0 && fstat(STDOUT_FILENO, &standard_output) == 0 &&
            same_file(target, standard_output));
}

OutputFile::OutputFile(std::string path) : name_(std::move(path)) {
    // "-", /dev/stdout, or the file standard output goes to: written through it, after what is
    // already there.
    if (names_standard_output(name_)) {
        if (name_ == "-") {
            name_ = "standard output";
        }
        struct stat standard_output {};
        // The check comes before fd_ is set, so a refused output leaves fd_ at -1 and nothing
        // reaches the input.
        if (fstat(kStandardOutput, &standard_output) == 0) {
            status_ = not_an_input(name_, standard_output);
        }
        if (!ok()) {
            return;
        }
        fd_ = kStandardOutput;
        // A regular file behind it (`> out.wav`) can have its start written again.
        struct stat file {};
        // With O_APPEND Linux puts even a pwrite at the file's end, so the start could not be
        // written again; start_offset_ then stays -1 and rewritable() is false.
        const int flags = fcntl(fd_, F_GETFL);
        if (fstat(fd_, &file) == 0 && S_ISREG(file.st_mode) && flags >= 0 &&
            (flags & O_APPEND) == 0) {
            // Text still held by the C library must reach the file before the offset is read;
            // otherwise it would land at start_offset_, where this output is taken to begin.
            std::fflush(stdout);
            start_offset_ = lseek(fd_, 0, SEEK_CUR);
        }
        return;
    }
    struct stat target {};
    if (stat(name_.c_str(), &target) == 0) {
        status_ = not_an_input(name_, target);
        if (!ok()) {
            return;
        }
        if (S_ISDIR(target.st_mode)) {
            status_ = base::Error{name_ + ": " + reason(EISDIR)};
            return;
        }
        if (!S_ISREG(target.st_mode)) {
            // Opened without O_CREAT or O_TRUNC, since the target exists and is written as it is.
            // O_NOCTTY keeps a terminal from becoming the process's controlling terminal.
            fd_ = open(name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) {
                fail_with_errno("cannot open");
            }
            return;
        }
    }
    // Must be set before the hidden file is made: scratch_folder() takes the folder from it, which
    // for a symlink is the folder of the file pointed to.
    final_path_ = follow_links(name_);
    make_hidden_file(HiddenFile::Name::kNoneWherePossible);
}

void OutputFile::make_hidden_file(HiddenFile::Name name) {
    const fs::path final_path(final_path_);
    // tool_path() may come here a second time; the assignment then destroys the earlier
    // HiddenFile, so fd_ has to be taken anew from the new one.
    hidden_ = std::make_unique<HiddenFile>(scratch_folder(), final_path.stem().string(),
                                           final_path.extension().string(), name);
    fd_ = hidden_->fd();
    if (fd_ < 0) {
        status_ = base::Error{name_ + ": cannot create: " + reason(hidden_->error())};
        return;
    }
    // A file that is replaced keeps its permissions.
    struct stat target {};
    if (stat(final_path_.c_str(), &target) == 0) {
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type:
        // mode 0100644 gives 0644.
        fchmod(fd_, target.st_mode & 07777);
    }
}

OutputFile::~OutputFile() {
    // Only a device, pipe or FIFO opened by the constructor is closed here. Standard output
    // belongs to the process, and the hidden file's descriptor is left to HiddenFile.
    if (fd_ >= 0 && fd_ != kStandardOutput && !hidden_) {
        close(fd_);
    }
}

bool OutputFile::fail_with_errno(const char* what) {
    // Standard output's reader went away: not a failure, the end of the run (interruption.h).
    if (fd_ == kStandardOutput && errno == EPIPE) {
        note_reader_gone();
        buffer_.clear();
        return false;
    }
    // A failure already recorded is kept, since later ones often only follow from it.
    if (ok()) {
        status_ = base::Error{name_ + ": " + what + ": " + reason(errno)};
    }
    return false;
}

void OutputFile::fail(const std::string& why) {
    if (ok()) {
        status_ = base::Error{name_ + ": " + why};
    }
}

bool OutputFile::write(std::span<const uint8_t> bytes) {
    if (!ok() || finished_ || (fd_ == kStandardOutput && reader_gone())) {
        return false;
    }
    // Flushes only when the new bytes would not fit: with 60 KiB held, another 10 KiB first sends
    // out the 60. A block of 64 KiB or more always finds the buffer empty after this step, so it
    // can bypass the buffer below without overtaking earlier bytes.
    if (buffer_.size() + bytes.size() > kBufferBytes && !flush()) {
        return false;
    }
    if (bytes.size() >= kBufferBytes) {
        return write_all(fd_, bytes) || fail_with_errno("cannot write");
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool OutputFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool OutputFile::write_at(uint64_t offset, std::span<const uint8_t> bytes) {
    // The flush comes first so that the bytes to be overwritten are in the file and not still in
    // the buffer.
    if (!ok() || finished_ || !rewritable() || !flush()) {
        return false;
    }
    while (!bytes.empty()) {
        // Offsets count from where this output began: in a redirected file with start_offset_ 100,
        // offset 4 is the file's byte 104. pwrite leaves the descriptor's own offset alone, so the
        // next write() still continues at the end.
        const uint64_t start = hidden_ ? 0 : uint64_t(start_offset_);
        ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), off_t(start + offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail_with_errno("cannot write");
        }
        bytes = bytes.subspan(size_t(n));
        offset += uint64_t(n);
    }
    return true;
}

uint64_t OutputFile::make_room_at_start(uint64_t bytes) {
    if (!ok() || finished_ || !rewritable() || !flush()) {
        return 0;
    }
    // The qualified name picks the free function, which this member of the same name would
    // otherwise hide.
    auto room = host::make_room_at_start(fd_, hidden_ ? 0 : uint64_t(start_offset_), bytes);
    if (!room) {
        fail(room.error().message);
        return 0;
    }
    return *room;
}

bool OutputFile::flush() {
    if (buffer_.empty()) {
        return ok();
    }
    // What the program printed through the C library comes first.
    if (fd_ == kStandardOutput) {
        std::fflush(stdout);
    }
    if (!write_all(fd_, buffer_)) {
        return fail_with_errno("cannot write");
    }
    buffer_.clear();
    return true;
}

std::string OutputFile::tool_path() {
    if (hidden_) {
        // A tool may choose what to write by the name's extension, which an unnamed file lacks.
        if (hidden_->unnamed()) {
            // Anything written before this stays in the unnamed file that is given up, so a tool's
            // path is to be asked for before writing.
            make_hidden_file(HiddenFile::Name::kWithTheExtension);
        }
        return ok() ? hidden_->path() : "";
    }
    if (!tool_file_) {
        fs::path name(name_);
        tool_file_ = std::make_unique<HiddenFile>(scratch_folder(), name.stem().string(),
                                                  name.extension().string(),
                                                  HiddenFile::Name::kWithTheExtension);
        if (tool_file_->fd() < 0) {
            // fail_with_errno() reads errno, so the error that HiddenFile kept is put back first.
            errno = tool_file_->error();
            fail_with_errno("cannot create a temporary file");
        }
    }
    return tool_file_->path();
}

std::string OutputFile::scratch_folder() const {
    if (!final_path_.empty()) {
        const fs::path folder = fs::path(final_path_).parent_path();
        return folder.empty() ? "." : folder.string();
    }
    return temporary_folder();
}

std::string temporary_folder() {
    std::error_code error;
    // This fails when the folder named by the environment does not exist or is not a folder; /tmp
    // is used then.
    fs::path folder = fs::temp_directory_path(error);
    return error ? "/tmp" : folder.string();
}

bool OutputFile::copy_tool_file() {
    // Opened by name rather than through the descriptor already held, so that a tool which
    // replaced the file under that name is read correctly too.
    int in = open(tool_file_->path().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return fail_with_errno("cannot read the temporary file");
    }
    std::vector<uint8_t> chunk(kBufferBytes);
    bool copied = true;
    for (;;) {
        ssize_t n = read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A failed read falls through to the next test, which ends the loop, so `in` is closed on
        // this way as well.
        if (n < 0) {
            copied = fail_with_errno("cannot read the temporary file");
        }
        if (n <= 0) {
            break;
        }
        if (!write_all(fd_, std::span(chunk).first(size_t(n)))) {
            copied = fail_with_errno("cannot write");
            break;
        }
    }
    close(in);
    return copied;
}

base::Result<void> OutputFile::finish() {
    if (finished_) {
        return status_;
    }
    // Set before the work, so that write() refuses from here on and a second finish() only returns
    // the status. flush() does not look at it and can still empty the buffer.
    finished_ = true;
    flush();
    if (ok() && tool_file_) {
        copy_tool_file();
    }
    tool_file_.reset();
    // The hidden file stays open until it is put in place: an unnamed one is its descriptor.
    if (fd_ >= 0 && fd_ != kStandardOutput && !hidden_ && close(fd_) != 0) {
        fail_with_errno("cannot write");
    }
    fd_ = -1;
    return status_;
}

base::Result<void> OutputFile::commit() {
    if (!finished_) {
        static_cast<void>(finish());
    }
    // An output written in place has no hidden file, so for it the result of finish() is the whole
    // answer.
    if (!ok() || !hidden_) {
        return status_;
    }
    struct stat existing {};
    if (interruption() != 0 && lstat(final_path_.c_str(), &existing) == 0) {
        keep_beside_the_file_left_as_it_was();
        return status_;
    }
    if (!hidden_->put_in_place(final_path_)) {
        fail_with_errno("cannot put the file in place");
        return status_;
    }
    // Without the hidden file, a second commit() returns the status and does not try to put it in
    // place again.
    hidden_.reset();
    return {};
}

void OutputFile::keep_beside_the_file_left_as_it_was() {
    std::string left = name_ + ": left as it was, since the run was stopped; ";
    constexpr int kMostNamesTried = 100;
    // Only a name already taken leads to another attempt, so files kept by earlier stopped runs
    // survive: with the first name in use, the second attempt tries "interrupted-2". Any other
    // error ends the search. Either way status_ becomes an error, so the caller learns that the
    // final path was not replaced.
    for (int attempt = 1; attempt <= kMostNamesTried; ++attempt) {
        const std::string kept = interrupted_name(final_path_, attempt);
        if (hidden_->link_as_new(kept)) {
            status_ = base::Error{left.append("what was written is in ").append(kept)};
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    status_ = base::Error{left.append("what was written is dropped (" + reason(errno) + ")")};
}

base::Result<void> write_whole_file(const std::string& path, std::span<const uint8_t> bytes) {
    OutputFile file(path);
    // The result can be ignored, since a failure stays in the status that commit() returns.
    file.write(bytes);
    return file.commit();
}

}  // namespace host
