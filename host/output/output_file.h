// Output files that never destroy what was there before, for both programs.
//
// A regular file, or a path where nothing is yet, is written to a hidden file beside it (one
// with no name where the file system allows it, hidden_file.h) and put into place by commit();
// a symlink is followed, so that the file it points to is replaced and the link stays a link.
// A device, a pipe, a FIFO and standard output ("-", or any path that is the same file as
// standard output) are written in place, never removed or renamed over. An OutputFile dropped
// before commit() removes only what it created. An output that is one of the run's inputs
// (run_inputs.h) is refused. After SIGINT or SIGTERM (interruption.h), commit() puts a new file
// in place but leaves a file that was there as it was, and keeps what was written beside it
// as NAME.interrupted.EXT, failing with a message that says so.
//
//     OutputFile out("shot.png");            // "-" is standard output
//     out.write(bytes);                      // false on failure; status() says why
//     base::Result<void> done = out.finish();  // succeeds when every byte is written
//     ... once every output of the run is finished:
//     done = out.commit();                   // puts it in place
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "host/output/hidden_file.h"

namespace host {

class OutputFile {
  public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& name() const { return name_; }  // for messages
    // Fails with "NAME: what went wrong" once anything did.
    const base::Result<void>& status() const { return status_; }
    bool ok() const { return status_.ok(); }
    // Bytes already written may be written again (a header completed at the end): true for
    // the hidden file of a regular file and for standard output sent to a regular file (not
    // for appending), false for a device, a pipe or a FIFO.
    bool rewritable() const { return hidden_ != nullptr || start_offset_ >= 0; }

    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view text);
    // Writes at `offset` from the file's start; only when rewritable().
    bool write_at(uint64_t offset, std::span<const uint8_t> bytes);
    // Makes room for at least `bytes` bytes before all that was written, which then starts
    // that much later (room_at_start.h): the room's size, or 0 when that failed (status() says
    // why). Only when rewritable().
    uint64_t make_room_at_start(uint64_t bytes);

    // A path that a tool may fill by name, keeping the output's extension: the hidden file
    // itself, or for an output written in place a scratch file that finish() copies in. The
    // tool owns the file's content from then on.
    std::string tool_path();
    // The folder for scratch files that belong with this output: beside it, or for an output
    // written in place the system's temporary folder.
    std::string scratch_folder() const;

    bool flush();                 // writes what is buffered
    base::Result<void> finish();  // writes what is buffered and closes; returns status()
    // After finish() succeeded: puts the file in place. After an interruption that left an
    // existing file as it was, fails with the message that says so and where the bytes went.
    base::Result<void> commit();
    // Records a failure found elsewhere (a tool that failed to fill tool_path()).
    void fail(const std::string& reason);

  private:
    static constexpr int kStandardOutput = 1;

    bool fail_with_errno(const char* what);
    void make_hidden_file(HiddenFile::Name name);
    bool copy_tool_file();
    void keep_beside_the_file_left_as_it_was();

    std::string name_;
    std::string final_path_;  // where the hidden file goes, the name's symlinks followed; or ""
    base::Result<void> status_;
    int fd_ = -1;
    std::unique_ptr<HiddenFile> hidden_;     // set when the output is put into place
    std::unique_ptr<HiddenFile> tool_file_;  // a tool's scratch file for an in-place output
    std::vector<uint8_t> buffer_;
    int64_t start_offset_ = -1;  // where the output began in standard output's regular file
    bool finished_ = false;
};

// The system's folder for temporary files ($TMPDIR or /tmp).
std::string temporary_folder();

// True for "-" and for any path that is the same file as standard output.
bool names_standard_output(const std::string& path);

// Writes every byte to `fd`, again after an interruption; false when a write fails (errno says
// why).
bool write_all(int fd, std::span<const uint8_t> bytes);

// Writes `bytes` as the whole of `path` and puts it in place.
base::Result<void> write_whole_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
