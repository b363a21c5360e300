#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/wav_encoder.h"
#include "host/wav_recorder.h"

namespace host {
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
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

TEST(WavRecorder, KeepsEveryByteAndTakesTheRateMostBytesPlayedAt) {
    WavRecorder recorder;
    std::array<uint8_t, 2> probe{0x80, 0x80};
    std::vector<uint8_t> music(100, 0x90);
    recorder.add({probe, 0, 8'000'000});
    recorder.add({music, 1000, 22'222'222});
    recorder.add({probe, 2000, 22'222'222});
    EXPECT_EQ(recorder.samples().size(), 104u);
    EXPECT_EQ(recorder.samples()[2], 0x90);
    EXPECT_EQ(recorder.rate_hz(), 22222u);
    EXPECT_EQ(le32(recorder.wav(), 24), 22222u);

    WavRecorder rounding;
    rounding.add({probe, 0, 11'111'500});  // half a hertz rounds up
    EXPECT_EQ(rounding.rate_hz(), 11112u);
}

}  // namespace
}  // namespace host
