/*
 * Feeds numbered frames to a schedule of screenshots and reads the PNG files back to see which
 * frame each one holds. Each frame is a single colour whose red level is its number, so one pixel
 * of a file is enough to identify it. The calls run in a fixed order: frames in rising time, then
 * finish, which settles the shots still waiting for a later frame, then commit, after which the
 * files are looked for under their own names. Every test works in a scratch folder of its own.
 */
#include "host/capture/screenshot_schedule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/host/output_targets.h"
#include "tests/host/png_reader.h"
#include "tests/host/scratch_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Mode 13h frames whose whole screen shows colour `number`, red level `number` in the DAC, so a
// screenshot tells which frame it holds.
class FrameSource {
  public:
    FrameSource() {
        // Red levels stop at 63, so only frame numbers 0 to 63 can be told apart; green and blue
        // stay 0.
        for (int i = 0; i < 64; ++i) {
            dac_[size_t(i) * 3] = uint8_t(i);
        }
    }
    // The frame's pixels are a view of `pixels_`, which the next call fills again, so a frame is
    // good only until then.
    pc::Frame frame(uint64_t number, double at_seconds) {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t(number));
        pc::Frame f;
        f.number = number;
        f.time = pc::from_seconds(at_seconds);
        f.mode = 0x13;
        f.pixels = pixels_;
        f.dac = dac_;
        return f;
    }

  private:
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(320 * 200UL);
    std::vector<uint8_t> dac_ = std::vector<uint8_t>(256 * 3UL);
};

class ScreenshotScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = host::testing::make_scratch_folder(); }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    // The frame number a screenshot shows, read back from its red level; -1 if unreadable.
    int shown_frame(const char* name) const {
        auto image = testing::read_png(path(name));
        if (!image) {
            return -1;
        }
        // The DAC level sits in the upper six bits of the byte: frame 7 is stored as 28, and 28 >>
        // 2 gives 7 back.
        return image->pixel(0, 0)[0] >> 2;
    }
    fs::path folder_;
    FrameSource source_;
};

TEST_F(ScreenshotScheduleTest, EachShotHoldsTheLatestFrameAtOrBeforeItsTime) {
    // The times are out of order and one occurs twice, on purpose. With frames every 10 ms, 0.035
    // falls between frames 3 and 4 and takes 3, while 0.020 is exactly frame 2's time and takes 2.
    ScreenshotSchedule schedule({{0.035, path("between.png")},
                                 {0.020, path("exact.png")},
                                 {0.020, path("exact_again.png")},
                                 {0.5, path("after_last.png")}},
                                Aspect::kNative);
    for (uint64_t n = 0; n < 6; ++n) {
        schedule.frame(source_.frame(n, 0.01 * double(n)));
    }
    // No frame follows 0.5 s, so only this call can settle the last shot, with frame 5.
    schedule.finish();
    EXPECT_TRUE(schedule.errors().empty());
    EXPECT_TRUE(schedule.commit().empty());
    EXPECT_EQ(shown_frame("exact.png"), 2);
    EXPECT_EQ(shown_frame("exact_again.png"), 2);
    EXPECT_EQ(shown_frame("between.png"), 3);
    EXPECT_EQ(shown_frame("after_last.png"), 5);
}

TEST_F(ScreenshotScheduleTest, AShotIsTakenAsSoonAsItsFrameIsKnownAndPutInPlaceAtTheEnd) {
    ScreenshotSchedule schedule({{0.015, path("early.png")}}, Aspect::kNative);
    schedule.frame(source_.frame(1, 0.01));
    // Frame 1 at 10 ms is not yet the answer for 15 ms, as a later frame could still come before
    // it; frame 2 at 20 ms settles it.
    EXPECT_TRUE(fs::is_empty(folder_));
    schedule.frame(source_.frame(2, 0.02));
    schedule.frame(source_.frame(3, 0.03));
    EXPECT_FALSE(fs::exists(path("early.png")));  // written beside it, hidden
    EXPECT_GT(testing::largest_open_file(getpid(), folder_), 0u);
    schedule.finish();
    EXPECT_TRUE(schedule.commit().empty());
    EXPECT_EQ(shown_frame("early.png"), 1);
    // Just the finished file remains, with no temporary one beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

TEST_F(ScreenshotScheduleTest, AShotBeforeTheFirstFrameIsAnErrorWithNoFile) {
    ScreenshotSchedule schedule({{0.001, path("too_early.png")}}, Aspect::kNative);
    schedule.frame(source_.frame(1, 0.01));
    schedule.finish();
    // The first frame comes at 10 ms, so nothing was on screen at 1 ms to be saved.
    ASSERT_EQ(schedule.errors().size(), 1u);
    EXPECT_NE(schedule.errors()[0].message.find("too_early.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("too_early.png")));
}

TEST_F(ScreenshotScheduleTest, FourThreeShotsAreStretchedWithoutBlending) {
    ScreenshotSchedule schedule({{0, path("wide.png")}}, Aspect::kFourThree);
    schedule.frame(source_.frame(7, 0));
    schedule.finish();
    EXPECT_TRUE(schedule.commit().empty());
    auto image = testing::read_png(path("wide.png"));
    ASSERT_TRUE(image);
    // 320 by 200 grows by whole factors, 5 across and 6 down, which gives 4:3.
    EXPECT_EQ(image->width, 1600);
    EXPECT_EQ(image->height, 1200);
    // The far corner shows that the picture fills the enlarged size and keeps its exact level, 28.
    EXPECT_EQ(image->pixel(1599, 1199)[0], 7 << 2);
}

}  // namespace
}  // namespace host
