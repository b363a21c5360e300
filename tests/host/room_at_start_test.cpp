// Room made at the start of a file already written: inserted as whole blocks where the file
// system can, without writing what follows; moved where it cannot, every byte in its place.
#include "host/output/room_at_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host/portable/wav_encoder.h"
#include "tests/host/scratch_folder.h"
#include "tests/host/sound_readers.h"

namespace host {
namespace {

class RoomAtStart : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = testing::make_scratch_folder(); }
    void TearDown() override {
        if (fd_ >= 0) {
            close(fd_);
        }
        std::filesystem::remove_all(folder_);
    }

    // A new file of `bytes`, its offset at its end.
    void create(const std::vector<uint8_t>& bytes) {
        fd_ = open((folder_ / "f").c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::vector<uint8_t> read_at(uint64_t offset, size_t length) const {
        std::vector<uint8_t> bytes(length);
        EXPECT_EQ(pread(fd_, bytes.data(), length, off_t(offset)), ssize_t(length));
        return bytes;
    }
    uint64_t size() const {
        struct stat file {};
        fstat(fd_, &file);
        return uint64_t(file.st_size);
    }
    // Whether the file system inserts blocks here, tried on a file of its own.
    bool inserts_blocks() {
        const int probe = open((folder_ / "probe").c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
        const std::vector<uint8_t> block(8192, 1);
        const bool wrote = write(probe, block.data(), block.size()) == ssize_t(block.size());
        const auto room = make_room_at_start(probe, 0, 36);
        close(probe);
        return wrote && room && *room > 36;
    }

    std::filesystem::path folder_;
    int fd_ = -1;
};

std::vector<uint8_t> pattern(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = uint8_t(i * 7 + i / 251);
    }
    return bytes;
}

TEST_F(RoomAtStart, WhatFollowsTheStartComesAfterTheRoomUnchanged) {
    const struct {
        size_t length;
        uint64_t start;  // a start inside a block can only be moved
        uint64_t bytes;
    } cases[] = {
        {1000, 0, 36},        {1000, 10, 36}, {3'000'001, 7, 36},  // past the chunks it is moved in
        {3'000'001, 0, 5000}, {44, 44, 36},                        // nothing after the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes from " + std::to_string(c.start));
        const std::vector<uint8_t> bytes = pattern(c.length);
        create(bytes);
        const auto room = make_room_at_start(fd_, c.start, c.bytes);
        ASSERT_TRUE(room) << room.error().message;
        EXPECT_GE(*room, c.bytes);
        if (c.start % 4096 != 0) {
            EXPECT_EQ(*room, c.bytes);
        }
        EXPECT_EQ(size(), c.length + (c.start < c.length ? *room : 0));
        EXPECT_EQ(read_at(0, c.start),
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(c.start)));
        EXPECT_EQ(read_at(c.start + *room, c.length - c.start),
                  std::vector<uint8_t>(bytes.begin() + ptrdiff_t(c.start), bytes.end()));
        EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), off_t(size()));  // further writes go at the end
        close(fd_);
        fd_ = -1;
    }
}

// A capture of 5 GiB, sparse: the room is inserted, no gigabytes are written for it, and with
// the RF64 header written into it the readers find every frame.
TEST_F(RoomAtStart, AFilePast4GiBGetsItsRoomWithoutBeingRewritten) {
    if (!inserts_blocks()) {
        GTEST_SKIP() << "this file system inserts no blocks: the data would be moved";
    }
    constexpr uint64_t kLength = uint64_t{5} << 30;
    const std::vector<uint8_t> head = pattern(44), tail = pattern(100);
    create(head);
    ASSERT_EQ(ftruncate(fd_, off_t(kLength)), 0);
    ASSERT_EQ(pwrite(fd_, tail.data(), tail.size(), off_t(kLength - tail.size())),
              ssize_t(tail.size()));
    const auto room = make_room_at_start(fd_, 0, 36);
    ASSERT_TRUE(room) << room.error().message;
    EXPECT_EQ(*room % 512, 0u);
    EXPECT_EQ(size(), kLength + *room);
    EXPECT_EQ(read_at(*room, 44), head);
    EXPECT_EQ(read_at(kLength + *room - tail.size(), tail.size()), tail);
    struct stat file {};
    fstat(fd_, &file);
    EXPECT_LT(uint64_t(file.st_blocks) * 512, uint64_t{1} << 20);

    const uint64_t frames = kLength - kWavHeaderBytes;  // 8-bit mono
    const std::vector<uint8_t> header =
        wav_header(frames, {22222, 1, 8}, {}, {.rf64 = true, .bytes = kWavHeaderBytes + *room});
    ASSERT_EQ(pwrite(fd_, header.data(), header.size(), 0), ssize_t(header.size()));
    for (const auto& [tool, read] : testing::frames_read_by_tools((folder_ / "f").string())) {
        EXPECT_EQ(read, std::to_string(frames) + "\n") << tool;
    }
}

}  // namespace
}  // namespace host
