// The WAV header: each sample format's format chunk, the tags' LIST INFO chunk before the data,
// and RF64 for a file larger than a RIFF file's sizes hold, read back chunk by chunk and by the
// system's sound tools.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host/portable/wav_encoder.h"
#include "tests/host/scratch_folder.h"
#include "tests/host/sound_readers.h"
#include "tests/host/wav_chunks.h"

namespace host {
namespace {

using testing::wav_chunks;
using testing::wav_le;

constexpr WavFormat kStereo16{48000, 2, 16};
constexpr WavFormat kStereo24{48000, 2, 24};
constexpr WavFormat kStereoFloat{48000, 2, 32, true};

// The chunks' ids in order, "RIFF: fmt data".
std::string layout(const std::vector<uint8_t>& header) {
    const testing::WavChunks wav = wav_chunks(header);
    std::string text = wav.form + ":";
    for (const testing::WavChunk& chunk : wav.chunks) {
        text += " " + chunk.id;
    }
    return text;
}

TEST(WavHeader, EachSampleFormatHasItsFormatChunk) {
    const struct {
        WavFormat format;
        uint16_t tag, block_align;
        uint64_t fmt_size;
        std::string layout;
    } cases[] = {
        {{22050, 1, 8}, 1, 1, 16, "RIFF: fmt  data"},
        {kStereo16, 1, 4, 16, "RIFF: fmt  data"},
        {kStereo24, 1, 6, 16, "RIFF: fmt  data"},
        {{44100, 6, 24}, 1, 18, 16, "RIFF: fmt  data"},
        {kStereoFloat, 3, 8, 18, "RIFF: fmt  fact data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout + " " + std::to_string(c.format.bits_per_sample));
        const uint64_t frames = 1001;
        const std::vector<uint8_t> header = wav_header(frames * c.block_align, c.format);
        EXPECT_EQ(layout(header), c.layout);
        const testing::WavChunks wav = wav_chunks(header);
        const testing::WavChunk& fmt = wav.chunks[0];
        EXPECT_EQ(fmt.size, c.fmt_size);
        EXPECT_EQ(wav_le(header, fmt.at, 2), c.tag);
        EXPECT_EQ(wav_le(header, fmt.at + 2, 2), c.format.channels);
        EXPECT_EQ(wav_le(header, fmt.at + 4, 4), c.format.rate_hz);
        EXPECT_EQ(wav_le(header, fmt.at + 8, 4), c.format.rate_hz * c.block_align);
        EXPECT_EQ(wav_le(header, fmt.at + 12, 2), c.block_align);
        EXPECT_EQ(wav_le(header, fmt.at + 14, 2), c.format.bits_per_sample);
        if (c.format.floating) {
            EXPECT_EQ(wav_le(header, fmt.at + 16, 2), 0u);  // no extension
            EXPECT_EQ(wav_le(header, wav.find("fact")->at, 4), frames);
        }
        EXPECT_EQ(wav.find("data")->size, frames * c.block_align);
        // The file's size after its first 8 bytes, with the pad byte after odd data.
        EXPECT_EQ(wav.riff_size, header.size() - 8 + frames * c.block_align + (c.block_align & 1));
    }
    // A plain header is the one files have always had.
    EXPECT_EQ(wav_header(7, {22050, 1, 8}).size(), kWavHeaderBytes);
    EXPECT_EQ(wav_header(7, {22050, 1, 8}, {}), wav_header(7, {22050, 1, 8}));
}

TEST(WavHeader, TagsGoInAListInfoChunkBeforeTheData) {
    const struct {
        SoundTags tags;
        std::map<std::string, std::string> info;
    } cases[] = {
        {{"Odd", "dsmplay 1.0.0", "kick\n\n  snare"},
         {{"INAM", "Odd"}, {"ISFT", "dsmplay 1.0.0"}, {"ICMT", "kick\n\n  snare"}}},
        {{"Even", "", ""}, {{"INAM", "Even"}}},
        {{"", "me", ""}, {{"ISFT", "me"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.title + "|" + c.tags.software);
        const std::vector<uint8_t> header = wav_header(1000, kStereo16, c.tags);
        EXPECT_EQ(layout(header), "RIFF: fmt  LIST data");
        EXPECT_EQ(testing::wav_info(header), c.info);
        const testing::WavChunks wav = wav_chunks(header);
        EXPECT_EQ(wav.riff_size, header.size() - 8 + 1000);
        // Every entry's text ends with a NUL and has an even size, so nothing needs a pad byte.
        const testing::WavChunk& list = *wav.find("LIST");
        EXPECT_EQ(list.size % 2, 0u);
        for (size_t at = list.at + 4; at < list.at + list.size;) {
            const uint64_t size = wav_le(header, at + 4, 4);
            EXPECT_EQ(size % 2, 0u);
            EXPECT_EQ(header[at + 8 + size - 1], 0);
            at += 8 + size;
            EXPECT_LE(at, list.at + list.size);
        }
    }
    EXPECT_EQ(layout(wav_header(8, kStereoFloat, {"t", "s", "c"})), "RIFF: fmt  fact LIST data");
}

// A chunk of odd length is followed by a pad byte that the RIFF size counts, so 44 bytes of
// header and 4,294,967,258 bytes of data are the most a RIFF file of 8-bit mono holds.
TEST(WavHeader, AFileLargerThanARiffFileHoldsIsRf64) {
    constexpr uint64_t kLargestRiffData = 0xFFFF'FFFFull - 36 - 1;
    const WavFormat mono8{22050, 1, 8};
    const SoundTags tags{"title", "", ""};
    const uint64_t tags_bytes = wav_header(0, mono8, tags).size() - kWavHeaderBytes;
    const struct {
        uint64_t data_bytes;
        WavFormat format;
        SoundTags tags;
        bool rf64;
    } cases[] = {
        {kLargestRiffData, mono8, {}, false},
        {kLargestRiffData + 1, mono8, {}, true},
        {kLargestRiffData - tags_bytes, mono8, tags, false},
        {kLargestRiffData - tags_bytes + 2, mono8, tags, true},
        {6'000'000'000, kStereo16, {}, true},
        {6'000'000'000, kStereoFloat, tags, true},
        {kWavLengthUnknown, kStereo16, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data_bytes);
        const std::vector<uint8_t> header = wav_header(c.data_bytes, c.format, c.tags);
        EXPECT_EQ(wav_needs_rf64(c.data_bytes, c.format, c.tags), c.rf64);
        const testing::WavChunks wav = wav_chunks(header);
        if (c.data_bytes == kWavLengthUnknown) {
            EXPECT_EQ(layout(header), "RIFF: fmt  data");
            EXPECT_EQ(wav.riff_size, 0xFFFF'FFFFu);
            EXPECT_EQ(wav.find("data")->size, 0xFFFF'FFFFu);
            continue;
        }
        EXPECT_EQ(wav.form, c.rf64 ? "RF64" : "RIFF");
        EXPECT_EQ(wav.chunks.front().id, c.rf64 ? "ds64" : "fmt ");
        EXPECT_EQ(wav.riff_size, header.size() - 8 + c.data_bytes + (c.data_bytes & 1));
        EXPECT_EQ(wav.find("data")->size, c.data_bytes);
        if (c.rf64) {
            EXPECT_EQ(wav_le(header, 4, 4), 0xFFFF'FFFFu);
            EXPECT_EQ(wav_le(header, header.size() - 4, 4), 0xFFFF'FFFFu);
            const size_t ds64 = wav.find("ds64")->at;
            EXPECT_EQ(wav_le(header, ds64 + 16, 8), c.data_bytes / c.format.frame_bytes());
            if (c.format.floating) {
                EXPECT_EQ(wav_le(header, wav.find("fact")->at, 4), 0xFFFF'FFFFu);
            }
        }
    }
}

// The header of a capture that grew past a RIFF file's size: RF64 asked for, and as long as the
// room made for it, the gap a JUNK chunk.
TEST(WavHeader, AShapeAsksForRf64AndALengthFilledWithJunk) {
    const std::vector<uint8_t> header = wav_header(1000, {22222, 1, 8}, {}, {true, 4096 + 44});
    ASSERT_EQ(header.size(), 4096u + 44);
    EXPECT_EQ(layout(header), "RF64: ds64 JUNK fmt  data");
    const testing::WavChunks wav = wav_chunks(header);
    EXPECT_EQ(wav.find("data")->size, 1000u);
    EXPECT_EQ(wav.riff_size, 4096u + 44 - 8 + 1000);
    // A gap too small for a chunk's own 8 bytes becomes one that is not.
    EXPECT_EQ(wav_header(1000, {22222, 1, 8}, {}, {false, 47}).size(), 44u + 8);
    EXPECT_EQ(wav_header(1000, {22222, 1, 8}, {}, {false, 53}).size(), 44u + 10);
}

// Sparse files of a header and its data's length: the other readers find every frame, and
// libsndfile the tags.
TEST(WavHeader, SoundToolsReadTheFramesOfLargeAndSmallFiles) {
    const std::filesystem::path folder = testing::make_scratch_folder();
    const struct {
        uint64_t frames;
        WavFormat format;
        WavHeaderShape shape;
    } cases[] = {
        {1'500'000'000, kStereo16, {}},     // 6 GB
        {1'000'000'000, kStereoFloat, {}},  // 8 GB
        {1'000'000, kStereo24, {}},           {1'000'000, kStereoFloat, {true}},
        {3'000, {22222, 1, 8}, {true, 4140}},  // a capture made RF64 after it grew
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const std::string path = (folder / "x.wav").string();
        const uint64_t data_bytes = c.frames * c.format.frame_bytes();
        const std::vector<uint8_t> header =
            wav_header(data_bytes, c.format, {"title", "me", "a\nb"}, c.shape);
        const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, header.data(), header.size()), ssize_t(header.size()));
        ASSERT_EQ(ftruncate(fd, off_t(header.size() + data_bytes)), 0);
        close(fd);
        for (const auto& [tool, frames] : testing::frames_read_by_tools(path)) {
            EXPECT_EQ(frames, std::to_string(c.frames) + "\n") << tool;
        }
        EXPECT_EQ(testing::tags_read_by_libsndfile(path), "title\nme\na\nb\n");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace host
