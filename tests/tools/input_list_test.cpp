// dsmplay's file arguments as the list of module files: folders walked in name order, songs told
// from other files by their content, what cannot be read reported in its place.
#include "tools/dsmplay/input_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/import/mod_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace dsmplay {
namespace {

const std::vector<uint8_t> kDsm{0x44, 0x53, 0x4D, 0x10, 0, 0, 0, 0};

std::vector<uint8_t> mod_song() {
    test_mod::ModBuilder b;
    b.samples.push_back({.data = test_mod::ramp(32)});
    return b.build();
}

std::vector<uint8_t> text(const std::string& words) {
    return {words.begin(), words.end()};
}

// Each entry as its path, or as "error: MESSAGE".
std::vector<std::string> listed(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (const base::Result<std::string>& entry : expand_inputs(arguments)) {
        out.push_back(entry ? *entry : "error: " + entry.error().message);
    }
    return out;
}

class InputList : public DsmplayCli {};

TEST_F(InputList, AFolderStandsForItsSongsByContentInNameOrder) {
    const std::string songs = (dir_ / "songs").string();
    fs::create_directories(dir_ / "songs/sub");
    write("songs/b.mod", mod_song());
    write("songs/a.dsm", kDsm);
    write("songs/song.txt", mod_song());  // a MOD by its content, whatever its name
    write("songs/fake.mod", text("not a module\n"));
    write("songs/notes.txt", text("hello\n"));
    write("songs/z.wav", text("RIFF....WAVEfmt "));
    write("songs/empty.dsm", {});
    write("songs/sub/c.dsm", kDsm);
    fs::create_symlink(dir_ / "songs/nowhere", dir_ / "songs/broken.mod");
    fs::create_directory_symlink(dir_ / "songs", dir_ / "songs/sub/up");  // not followed
    ASSERT_EQ(::mkfifo((dir_ / "songs/pipe.mod").c_str(), 0600), 0);      // never opened

    EXPECT_EQ(listed({songs}),
              (std::vector<std::string>{
                  songs + "/a.dsm",
                  songs + "/b.mod",
                  "error: " + songs + "/broken.mod: cannot read: No such file or directory",
                  songs + "/song.txt",
                  songs + "/sub/c.dsm",
              }));
}

TEST_F(InputList, FilesAndStandardInputStandForThemselvesInTheirPlace) {
    fs::create_directories(dir_ / "one");
    write("one/x.mod", mod_song());
    const std::string named = write("named.txt", text("not a module, but named\n"));
    const std::string missing = (dir_ / "missing.dsm").string();
    EXPECT_EQ(listed({"-", (dir_ / "one").string() + "/", missing, named}),
              (std::vector<std::string>{"-", (dir_ / "one/x.mod").string(), missing, named}));
    fs::create_directories(dir_ / "none");
    EXPECT_EQ(listed({(dir_ / "none").string()}), std::vector<std::string>{});
}

TEST_F(InputList, WhatCannotBeReadIsReportedInItsPlaceAndTheRestGoesOn) {
    fs::create_directories(dir_ / "top/closed");
    write("top/open.dsm", kDsm);
    // A file that opens but fails to read: the process's own memory, at address 0.
    fs::create_symlink("/proc/self/mem", dir_ / "top/memory.mod");
    const std::string top = (dir_ / "top").string();
    std::vector<std::string> expected{
        "error: " + top + "/memory.mod: cannot read: Input/output error",
        top + "/open.dsm",
    };
    // Permissions do not hold for root.
    if (::geteuid() != 0) {
        fs::permissions(dir_ / "top/closed", fs::perms::none);
        expected.insert(expected.begin(),
                        "error: " + top + "/closed: cannot read: Permission denied");
    }
    EXPECT_EQ(listed({top}), expected);
    fs::permissions(dir_ / "top/closed", fs::perms::owner_all);
}

}  // namespace
}  // namespace dsmplay
