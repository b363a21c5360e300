// The whole show run headless through the front end, as `intro --headless` runs it.
#include <gtest/gtest.h>

#include "intro/intro.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/host/png_reader.h"

namespace e2e {
namespace {

using IntroRun = HeadlessRunTest;

TEST_F(IntroRun, AKeyEndsTheShowWithMusicPlayedAndEverythingPutBack) {
    host::RunOutcome outcome =
        run(intro_main, {"--key-at", "6", "--seconds", "10", "--wav", path("show.wav"),
                         "--screenshot", "5:" + path("show.png")});
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    const pc::StateReport& report = outcome.report;
    EXPECT_TRUE(report.program_ended);
    EXPECT_LT(report.virtual_seconds, 7);
    EXPECT_EQ(report.video_mode, 0x03);
    EXPECT_TRUE(report.vectors_changed.empty());
    EXPECT_EQ(report.imr, report.imr_at_boot);
    EXPECT_EQ(report.pit_count, 65536u);
    EXPECT_EQ(report.blocks_allocated, 0u);
    EXPECT_FALSE(report.speaker_on);
    // The music played at the card's 22,222 Hz (the 22,050 Hz request rounded by the DSP).
    std::vector<uint8_t> wav = file_bytes("show.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 22222);
    uint32_t data_bytes = wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t(wav[43]) << 24;
    EXPECT_EQ(data_bytes, report.card_bytes_played);
    EXPECT_GT(report.card_bytes_played, 22222u);
    // The show's screen: mode 13h, 320 x 200.
    auto image = host::testing::read_png(path("show.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 200);
    EXPECT_NE(text_out_.str().find("This program requires Microsoft Windows... Bullshit!\n"),
              std::string::npos);
}

}  // namespace
}  // namespace e2e
