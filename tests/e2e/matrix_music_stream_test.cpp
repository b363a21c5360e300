// The card's stream is the player's output: what a headless run of the intro recorded, after
// the detection's two-byte test sound and the 1,024 bytes of the freshly cleared ring, is the
// offline render of the same song at 22,050 Hz, byte for byte. The equality also shows that no
// refill fell behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

constexpr size_t kTestSoundBytes = 2;  // the detection's test transfer, played before the music
constexpr size_t kSilentRing = 1024;

// The sample bytes of a WAV file: its "data" chunk, without the pad byte of an odd length.
std::vector<uint8_t> wav_samples(const std::vector<uint8_t>& file) {
    const std::string tag = "data";
    const auto at = std::search(file.begin() + 12, file.end(), tag.begin(), tag.end());
    if (file.end() - at < 8) {
        return {};
    }
    const size_t size = size_t(at[4] | at[5] << 8 | at[6] << 16 | uint32_t(at[7]) << 24);
    if (size_t(file.end() - at - 8) < size) {
        return {};
    }
    return {at + 8, at + 8 + long(size)};
}

class MusicStream : public HeadlessRunTest {
  protected:
    void invoke(const std::string& command) {
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
};

TEST_F(MusicStream, IsTheOfflineRenderAfterTheSilentRing) {
    invoke(std::string(INTRO_EXECUTABLE) + " --headless --seconds 60 --wav " + path("show.wav"));
    invoke(std::string(INTRO_EXECUTABLE) + " --dump-module " + path("song.dsm"));
    invoke(std::string(DSMPLAY_EXECUTABLE) + " --render --rate 22050 --seconds 60 -o " +
           path("render.wav") + " " + path("song.dsm"));
    const std::vector<uint8_t> show = wav_samples(file_bytes("show.wav"));
    const std::vector<uint8_t> render = wav_samples(file_bytes("render.wav"));

    ASSERT_GT(show.size(), kTestSoundBytes + kSilentRing + 22050 * 50UL);
    EXPECT_TRUE(std::all_of(show.begin() + kTestSoundBytes,
                            show.begin() + kTestSoundBytes + kSilentRing,
                            [](uint8_t b) { return b == 0x80; }));
    const size_t music = show.size() - kTestSoundBytes - kSilentRing;
    ASSERT_GE(render.size(), music);
    const auto first_difference = std::mismatch(render.begin(), render.begin() + long(music),
                                                show.begin() + kTestSoundBytes + kSilentRing);
    EXPECT_EQ(first_difference.first - render.begin(), long(music))
        << "the stream leaves the render at song sample "
        << first_difference.first - render.begin();
}

}  // namespace
}  // namespace e2e
