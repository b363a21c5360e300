#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "host/output/wav_recorder.h"
#include "host/portable/wav_encoder.h"
#include "tests/base/failure_message.h"
#include "tests/host/scratch_folder.h"

namespace host {
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
// A whole file of 8-bit unsigned mono samples, as the recorder lays it out: the header, the
// data, and a pad byte after data of odd length.
std::vector<uint8_t> encode_wav(std::span<const uint8_t> samples, uint32_t rate_hz) {
    const auto header = wav_header(samples.size(), {.rate_hz = rate_hz});
    std::vector<uint8_t> out(kWavHeaderBytes + samples.size() + (samples.size() & 1));
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(samples.begin(), samples.end(), out.begin() + kWavHeaderBytes);
    return out;
}
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EncodeWav, WritesACanonicalEightBitMonoHeader) {
    std::array<uint8_t, 4> samples{0x80, 0xFF, 0x00, 0x7F};
    std::vector<uint8_t> wav = encode_wav(samples, 22222);
    ASSERT_EQ(wav.size(), 44u + 4);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 36u + 4);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1);  // PCM
    EXPECT_EQ(le16(wav, 22), 1);  // mono
    EXPECT_EQ(le32(wav, 24), 22222u);
    EXPECT_EQ(le32(wav, 28), 22222u);
    EXPECT_EQ(le16(wav, 32), 1);
    EXPECT_EQ(le16(wav, 34), 8);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(le32(wav, 40), 4u);
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()),
              std::vector<uint8_t>(samples.begin(), samples.end()));
}

TEST(EncodeWav, PadsAnOddDataChunk) {
    std::array<uint8_t, 3> samples{1, 2, 3};
    std::vector<uint8_t> wav = encode_wav(samples, 8000);
    ASSERT_EQ(wav.size(), 44u + 4);
    EXPECT_EQ(le32(wav, 40), 3u);      // the data size leaves the pad out
    EXPECT_EQ(le32(wav, 4), 36u + 4);  // the file size counts it
}

TEST(RateTally, TakesTheRateMostBytesPlayedAt) {
    RateTally tally;
    std::array<uint8_t, 2> probe{0x80, 0x80};
    std::vector<uint8_t> music(100, 0x90);
    tally.add({probe, 0, 8'000'000});
    tally.add({music, 1000, 22'222'222});
    tally.add({probe, 2000, 22'222'222});
    EXPECT_EQ(tally.rate_hz(), 22222u);

    RateTally rounding;
    rounding.add({probe, 0, 11'111'500});  // half a hertz rounds up
    EXPECT_EQ(rounding.rate_hz(), 11112u);
    EXPECT_EQ(RateTally().rate_hz(), 22050u);  // the label of a file with no samples
}

class WavRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = testing::make_scratch_folder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// The detection's two bytes at 8000 Hz, then `music_bytes` bytes at 22,222 Hz in chunks.
void play(WavRecorder& wav, size_t music_bytes) {
    std::array<uint8_t, 2> probe{0x80, 0x7F};
    wav.add({probe, 0, 8'000'000});
    for (size_t done = 0; done < music_bytes; done += 1000) {
        std::vector<uint8_t> chunk(std::min<size_t>(1000, music_bytes - done), uint8_t(done));
        wav.add({chunk, pc::Time(done), 22'222'222});
    }
}

TEST_F(WavRecorderTest, AFileGetsItsHeaderCompletedAtTheEnd) {
    const std::string path = (folder_ / "out.wav").string();
    WavRecorder wav(path);
    play(wav, 30001);
    ASSERT_EQ(failure_message(wav.finish()), "");
    ASSERT_EQ(failure_message(wav.commit()), "");
    const std::vector<uint8_t> file = file_bytes(path);
    ASSERT_EQ(file.size(), 44u + 30003 + 1);  // and the pad byte
    EXPECT_EQ(le32(file, 4), 36u + 30004);
    EXPECT_EQ(le32(file, 24), 22222u);
    EXPECT_EQ(le32(file, 40), 30003u);
    EXPECT_EQ(file[44], 0x80);
    EXPECT_EQ(file[46], 0);
    EXPECT_EQ(file[44 + 2 + 30000], uint8_t(30000));
}

// Reads what arrives on a pipe given to the recorder by name, as a FIFO would be.
struct PipeCase {
    size_t music_bytes;
    uint32_t data_size;  // in the header
};

TEST_F(WavRecorderTest, AStreamGetsItsHeaderAfterTheFirstSecond) {
    const PipeCase cases[] = {
        {30000, 0xFFFFFFFF},  // longer than a second: the length is left open
        {5000, 5002},         // shorter: the header is written at the end, exact
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.music_bytes);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        {
            WavRecorder wav("/proc/self/fd/" + std::to_string(ends[1]));
            play(wav, c.music_bytes);
            EXPECT_EQ(failure_message(wav.finish()), "");
            EXPECT_EQ(failure_message(wav.commit()), "");
        }
        close(ends[1]);
        std::vector<uint8_t> file(44 + c.music_bytes + 2 + 2);
        size_t got = 0;
        for (ssize_t n; (n = read(ends[0], file.data() + got, file.size() - got)) > 0;) {
            got += size_t(n);
        }
        close(ends[0]);
        file.resize(got);
        ASSERT_EQ(got, 44 + c.music_bytes + 2);
        EXPECT_EQ(le32(file, 24), 22222u);
        EXPECT_EQ(le32(file, 40), c.data_size);
        EXPECT_EQ(file[45], 0x7F);
        EXPECT_EQ(file.back(), uint8_t((c.music_bytes - 1) / 1000 * 1000));
    }
}

}  // namespace
}  // namespace host
