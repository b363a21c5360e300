// Output files on every kind of target: what was there is never lost, links stay links,
// devices and pipes are written in place, and a failure names the file and the reason.
#include "host/output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/output/run_inputs.h"
#include "tests/base/failure_message.h"
#include "tests/host/output_targets.h"
#include "tests/host/scratch_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::read_text;
using testing::write_text;

// Shorter than the old contents used below, so a write that failed to cut the file to length would
// leave a visible tail.
const std::string kNew = "new bytes";

// Gives each test an empty folder of its own and removes it with its contents afterwards, also
// when a check has failed.
class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = testing::make_scratch_folder(); }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path at(const std::string& name) const { return folder_ / name; }
    fs::path folder_;
};

// What went wrong, or "".
std::string write_and_commit(const fs::path& path, const std::string& text = kNew) {
    OutputFile file(path.string());
    file.write(text);
    // Commit is the step that puts the bytes in place and reports errors; without it the output
    // would be dropped when file goes out of scope.
    return failure_message(file.commit());
}

// One kind of target: make builds it in an empty folder and returns the path to write to, check
// looks at the contents and kind afterwards, and listing catches any file left over.
struct TargetCase {
    const char* what;
    std::function<fs::path(const fs::path& folder)> make;  // the name the output is given
    std::function<void(const fs::path& folder)> check;     // what must hold afterwards
    const char* listing;                                   // the folder's names afterwards
};

TEST_F(OutputFileTest, EveryKindOfTargetGetsTheBytesAndKeepsItsKind) {
    const TargetCase cases[] = {
        {"a new file", [](const fs::path& f) { return f / "out.bin"; },
         [](const fs::path& f) { EXPECT_EQ(read_text(f / "out.bin"), kNew); }, "out.bin"},
        {"an existing file, which keeps its permissions",
         [](const fs::path& f) {
             write_text(f / "out.bin", "old bytes that are longer");
             // Owner read and write, group read: a mode unlike the usual defaults for new files,
             // so finding it afterwards shows it was carried over.
             fs::permissions(f / "out.bin", fs::perms(0640));
             return f / "out.bin";
         },
         [](const fs::path& f) {
             EXPECT_EQ(read_text(f / "out.bin"), kNew);
             EXPECT_EQ(fs::status(f / "out.bin").permissions(), fs::perms(0640));
         },
         "out.bin"},
        {"a symlink to a file",
         [](const fs::path& f) {
             write_text(f / "real.bin", "old");
             // The link text is relative and is resolved from the folder of the link, not from the
             // current directory of the test.
             fs::create_symlink("real.bin", f / "link.bin");
             return f / "link.bin";
         },
         [](const fs::path& f) {
             // Renaming a finished file over the link's own name would replace the link and leave
             // real.bin with its old bytes.
             EXPECT_TRUE(fs::is_symlink(f / "link.bin"));
             EXPECT_EQ(read_text(f / "real.bin"), kNew);
         },
         "link.bin real.bin"},
        {"a chain of relative symlinks into another folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             write_text(f / "sub" / "real.bin", "old");
             // Writing to first has to go through second to sub/real.bin, so the writer must
             // follow more than one link.
             fs::create_symlink("sub/real.bin", f / "second");
             fs::create_symlink("second", f / "first");
             return f / "first";
         },
         [](const fs::path& f) {
             EXPECT_TRUE(fs::is_symlink(f / "first"));
             EXPECT_TRUE(fs::is_symlink(f / "second"));
             EXPECT_EQ(read_text(f / "sub" / "real.bin"), kNew);
             // A temporary file made beside the real target would be left in this folder, which
             // the outer listing does not show.
             EXPECT_EQ(entries(f / "sub"), "real.bin");
         },
         "first second sub"},
        {"a symlink to a file not made yet",
         [](const fs::path& f) {
             // The link points at nothing yet; writing through it has to create made.bin and not
             // fail or replace the link.
             fs::create_symlink("made.bin", f / "link.bin");
             return f / "link.bin";
         },
         [](const fs::path& f) {
             EXPECT_TRUE(fs::is_symlink(f / "link.bin"));
             EXPECT_EQ(read_text(f / "made.bin"), kNew);
         },
         "link.bin made.bin"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or the names left by the one before would spoil
        // its listing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        EXPECT_EQ(write_and_commit(c.make(folder_)), "");
        c.check(folder_);
        EXPECT_EQ(entries(folder_), c.listing);
    }
}

TEST_F(OutputFileTest, ADeviceAndAFifoAreWrittenInPlace) {
    // Making device nodes needs privileges that an ordinary user lacks, so the test is skipped
    // there instead of failing.
    if (!testing::make_device(at("null"), testing::kNullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    EXPECT_EQ(write_and_commit(at("null")), "");
    EXPECT_TRUE(fs::is_character_file(at("null")));

    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO blocks until the other end is opened too, so reading and writing have to
    // happen in different threads.
    std::thread reader([&] { received = read_text(at("fifo")); });
    EXPECT_EQ(write_and_commit(at("fifo")), "");
    // The reader finishes once the writer has closed its end; received may be looked at only after
    // the join.
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(entries(folder_), "fifo null");
}

// One target that cannot be written: make prepares it as in TargetCase, and the message must carry
// the system's own reason.
struct FailureCase {
    const char* what;
    std::function<fs::path(const fs::path& folder)> make;
    const char* reason;   // the system's words in the message
    const char* listing;  // the folder's names afterwards: nothing removed, nothing left
};

TEST_F(OutputFileTest, AFailureNamesTheFileAndTheReasonAndRemovesNothing) {
    // Tries once whether device nodes can be made at all; the loop clears the folder, so the probe
    // does not show up in the listings.
    const bool devices = testing::make_device(at("probe"), testing::kFullDevice);
    const FailureCase cases[] = {
        {"a full device",
         [](const fs::path& f) {
             testing::make_device(f / "full", testing::kFullDevice);
             return f / "full";
         },
         "No space left on device", "full"},
        {"a symlink to a full device",
         [](const fs::path& f) {
             testing::make_device(f / "full", testing::kFullDevice);
             fs::create_symlink("full", f / "link");
             return f / "link";
         },
         "No space left on device", "full link"},
        {"a folder that does not exist", [](const fs::path& f) { return f / "none" / "out.bin"; },
         "No such file or directory", ""},
        {"a folder", [](const fs::path& f) { return f; }, "Is a directory", ""},
    };
    for (const FailureCase& c : cases) {
        // Cases are picked by their description: one that needs a device node must have the word
        // "device" in what, or it would run where none can be made.
        if (!devices && std::string(c.what).find("device") != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path path = c.make(folder_);
        const std::string error = write_and_commit(path);
        // rfind from position 0 matches only at the start, so the message must open with the path
        // as it was given: for a link, the link's name and not its target's.
        EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(entries(folder_), c.listing);
        if (fs::exists(folder_ / "full")) {
            struct stat node {};
            // The node must still be the same character device. On Linux, major 1 and minor 7 is
            // the full device, whose writes fail for lack of space.
            ASSERT_EQ(stat((folder_ / "full").c_str(), &node), 0);
            EXPECT_TRUE(S_ISCHR(node.st_mode));
            EXPECT_EQ(node.st_rdev, makedev(1, 7));
        }
    }
    // The skip comes last so that the two folder cases have been checked by then.
    if (!devices) {
        GTEST_SKIP() << "this process may not make device nodes: devices not tried";
    }
}

TEST_F(OutputFileTest, AnOutputNotCommittedLeavesWhatWasThere) {
    write_text(at("out.bin"), "old");
    {
        OutputFile file(at("out.bin").string());
        file.write(kNew);
        // finish completes the writing but does not put the file in place; leaving the block
        // without commit must drop the bytes.
        EXPECT_EQ(failure_message(file.finish()), "");
        // Written where nobody sees it: to a file with no name where the file system allows it.
        EXPECT_EQ(testing::largest_open_file(getpid(), folder_), kNew.size());
        if (testing::unnamed_files_in(folder_)) {
            EXPECT_EQ(entries(folder_), "out.bin");
        } else {
            // Without unnamed files the partial one is visible; its name starts with a dot and so
            // sorts before out.bin in the listing.
            EXPECT_EQ(entries(folder_).find(".out.partial-"), 0u) << entries(folder_);
        }
    }
    EXPECT_EQ(read_text(at("out.bin")), "old");
    EXPECT_EQ(entries(folder_), "out.bin");
}

// Where unnamed files cannot be made, a killed run leaves ".NAME.partial-PID-N.EXT": the next
// output of that name removes those whose process is gone, and nothing else.
TEST_F(OutputFileTest, ThePartialFilesOfADeadProcessGoWhenTheSameOutputIsWritten) {
    const pid_t dead = fork();
    if (dead == 0) {
        // _exit ends the child at once, without running the exit handlers or flushing the output
        // buffers it inherited from the test program.
        _exit(0);
    }
    // Until it is waited for, a finished child still holds its process number and would look alive
    // to a check by number.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string of_dead = std::to_string(dead), ours = std::to_string(getpid());
    const std::vector<std::string> removed = {".out.partial-" + of_dead + "-0.bin",
                                              ".out.partial-" + of_dead + "-17.bin"};
    // Each name differs from a removable one in a single point: a process that is still running,
    // another extension, another output name, a counter that is not a number, and no leading dot.
    const std::vector<std::string> kept = {
        ".out.partial-" + ours + "-3.bin", ".out.partial-" + of_dead + "-0.wav",
        ".other.partial-" + of_dead + "-0.bin", ".out.partial-" + of_dead + "-x.bin",
        "out.partial-" + of_dead + "-0.bin"};
    for (const auto* names : {&removed, &kept}) {
        for (const std::string& name : *names) {
            write_text(at(name), "left behind");
        }
    }
    EXPECT_EQ(write_and_commit(at("out.bin")), "");
    EXPECT_EQ(read_text(at("out.bin")), kNew);
    for (const std::string& name : removed) {
        EXPECT_FALSE(fs::exists(at(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(at(name))) << name;
    }
    // The output itself plus the five kept files, so no new partial file is left either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1 + long(kept.size()));
}

// An output that is one of the run's inputs, by any name, is refused before anything is
// written.
TEST_F(OutputFileTest, AnOutputThatIsAnInputIsRefused) {
    write_text(at("in.bin"), "input");
    // A hard link is a second name for the same file, so comparing paths would miss it; the file's
    // identity has to be compared.
    fs::create_hard_link(at("in.bin"), at("hard.bin"));
    fs::create_symlink("in.bin", at("link.bin"));
    const int input = open(at("in.bin").c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    // The input is noted through an open descriptor, which is closed straight after, so the
    // refusals below cannot depend on it still being open.
    note_input(input, "the input");
    close(input);
    for (const char* name : {"in.bin", "hard.bin", "link.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(write_and_commit(at(name)),
                  at(name).string() + ": the output would overwrite the input, the input");
    }
    EXPECT_EQ(read_text(at("in.bin")), "input");
    EXPECT_EQ(entries(folder_), "hard.bin in.bin link.bin");
    // A file made later in the place of a deleted input is not that input.
    fs::remove(at("in.bin"));
    // Both names have to go before the file itself is freed. The file system may then give its
    // inode number to the new in.bin, so the number alone does not identify the input.
    fs::remove(at("hard.bin"));
    write_text(at("in.bin"), "another file");
    EXPECT_EQ(write_and_commit(at("in.bin")), "");
}

// Runs `body` with standard output sent to `path`, opened for appending as a shell's >> does,
// or at the end of what is there but not for appending (`appending` false).
void with_standard_output_in(const fs::path& path, const std::function<void()>& body,
                             bool appending = true) {
    // Text still in the buffer belongs to the real standard output; unflushed, it could be written
    // to the file after the switch.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int redirected = open(path.c_str(), O_WRONLY | (appending ? O_APPEND : 0));
    // Without append mode a freshly opened file is written from its start, so the position has to
    // be moved past the existing text.
    lseek(redirected, 0, SEEK_END);
    dup2(redirected, STDOUT_FILENO);
    close(redirected);
    body();
    // Points standard output back at its old target, so later test messages appear where they
    // should.
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

TEST_F(OutputFileTest, StandardOutputIsWrittenThroughWhateverItsNameIs) {
    write_text(at("stdout.txt"), "before;");
    // On Linux this name leads to whatever descriptor 1 is at the moment, so the link means
    // standard output without being called "-".
    fs::create_symlink("/proc/self/fd/1", at("my-stdout"));
    struct stat before {
    }, after{};
    stat(at("stdout.txt").c_str(), &before);
    std::string dash, link;
    with_standard_output_in(at("stdout.txt"), [&] {
        // The results are kept and checked after the switch back, since a failure message printed
        // here would go into the file under test.
        dash = write_and_commit("-", "dash;");
        link = write_and_commit(at("my-stdout"), "link");
    });
    EXPECT_EQ(dash, "");
    EXPECT_EQ(link, "");
    stat(at("stdout.txt").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);  // never renamed over
    // The second output continues after the first, and the text from before both is kept.
    EXPECT_EQ(read_text(at("stdout.txt")), "before;dash;link");
    EXPECT_TRUE(fs::is_symlink(at("my-stdout")));
    EXPECT_EQ(OutputFile("-").name(), "standard output");
}

TEST_F(OutputFileTest, StandardOutputInAFileCanHaveItsStartWrittenAgain) {
    struct Case {
        bool appending;
        const char* after;
    };
    // In append mode Linux puts each write at the end of the file whatever offset is asked for, so
    // the start cannot be rewritten. The output then reports itself as not rewritable, and the
    // first four letters stay lower case.
    for (const Case c : {Case{false, "before;ABCD-fg"}, Case{true, "before;abcd-fg"}}) {
        SCOPED_TRACE(c.appending ? "for appending (>>)" : "not for appending (>)");
        write_text(at("stdout.txt"), "before;");
        bool rewritable = false;
        with_standard_output_in(
            at("stdout.txt"),
            [&] {
                OutputFile file("-");
                rewritable = file.rewritable();
                file.write(std::string_view("abcd-fg"));
                // Offset 0 is the start of this output, not of the file: the four bytes land after
                // the seven of "before;".
                file.write_at(0, std::vector<uint8_t>{'A', 'B', 'C', 'D'});
                EXPECT_EQ(failure_message(file.commit()), "");
            },
            c.appending);
        EXPECT_EQ(rewritable, !c.appending);
        EXPECT_EQ(read_text(at("stdout.txt")), c.after);
    }
}

// An external tool needs an ordinary file to write to, so for a device it is given a scratch path
// in the system's temporary folder, and commit copies the contents over.
TEST_F(OutputFileTest, AToolFillsAnInPlaceOutputThroughAScratchFile) {
    if (!testing::make_device(at("full"), testing::kFullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    OutputFile file(at("full").string());
    const std::string scratch = file.tool_path();
    EXPECT_EQ(fs::path(scratch).parent_path(), fs::temp_directory_path());
    // Plays the part of the tool by filling the scratch file.
    write_text(scratch, kNew);
    // The device is first written to during commit, so its error surfaces there.
    EXPECT_NE(failure_message(file.commit()).find("No space left on device"), std::string::npos);
    // The scratch file goes even though the copy failed.
    EXPECT_FALSE(fs::exists(scratch));
}

}  // namespace
}  // namespace host
