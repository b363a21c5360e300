/*
 * Checks that a file written through a temporary one appears under its final name whole or not at
 * all. Nearly all tests work in a scratch folder of their own and count its entries, so a leftover
 * temporary file shows up as one too many. write_file_atomically does the whole job in one call
 * and returns an error text, empty on success, while AtomicFile is used alone to see what its
 * destructor cleans up.
 */
#include "host/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include "tests/host/scratch_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = host::testing::make_scratch_folder(); }
    void TearDown() override { fs::remove_all(folder_); }
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(folder_), {})); }
    fs::path folder_;
};

TEST_F(AtomicFileTest, WritesTheWholeFileAndNothingElse) {
    std::string path = (folder_ / "out.bin").string();
    std::vector<uint8_t> bytes{1, 2, 3, 0, 255};
    EXPECT_EQ(write_file_atomically(path, bytes), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, AnAbandonedFileLeavesNoTrace) {
    std::string path = (folder_ / "video.mp4").string();
    {
        AtomicFile file(path);
        // The temporary name keeps the final extension, which matters to a tool that picks its
        // output format by it.
        EXPECT_EQ(fs::path(file.temp_path()).extension(), ".mp4");
        std::ofstream(file.temp_path()) << "half a video";
        // The single entry is the temporary file: the final name is not taken yet.
        EXPECT_EQ(entries(), 1u);
    }
    EXPECT_EQ(entries(), 0u);
}

TEST_F(AtomicFileTest, AFailedWriteNamesTheFileAndLeavesNone) {
    std::string path = (folder_ / "missing" / "out.png").string();
    std::string error = write_file_atomically(path, std::vector<uint8_t>{1});
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(entries(), 0u);
}

TEST_F(AtomicFileTest, ADeviceIsWrittenDirectlyAndKept) {
    EXPECT_EQ(write_file_atomically("/dev/null", std::vector<uint8_t>{1, 2}), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace host
