// A song's own places for its channels (a MOD's 8xx and E8x, carried beside the module): the hq
// mix puts a placed channel where the song says from the row that says it, spread by the stereo
// separation as the default sides are; a channel the song never places keeps its default side.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/hq/hq_renders.h"
#include "tests/player/module_builder.h"

namespace {

using namespace hq_test;

constexpr uint32_t kRateHz = 48000;
constexpr double kRowSeconds = 6 / 50.0;  // speed 6, tempo 125

// One channel holding a looped sine from row 0.
std::vector<uint8_t> one_tone() {
    test_module::ModuleBuilder b;
    b.channels = 1;
    std::vector<int8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = int8_t(std::lround(100 * std::sin(2 * std::numbers::pi * double(i) / 64.0)));
    }
    const uint8_t s = b.add_sample({.data = data, .loop_start = 0, .loop_end = 64});
    b.event(0, 0, 0, {.note = 37, .instrument = s});
    return b.build();
}

// The right side's share of the two sides' levels in the `row`-th row (from its middle on): 0
// all left, 1 all right.
double right_share(const std::vector<int16_t>& frames, int row) {
    const auto first = size_t((row + 0.5) * kRowSeconds * kRateHz);
    const auto count = size_t(0.4 * kRowSeconds * kRateHz);
    double left = 0, right = 0;
    for (size_t f = first; f < first + count; ++f) {
        left += double(frames[2 * f]) * frames[2 * f];
        right += double(frames[2 * f + 1]) * frames[2 * f + 1];
    }
    return std::sqrt(right) / (std::sqrt(left) + std::sqrt(right));
}

struct PlaceCase {
    std::string name;
    std::vector<hq::ChannelPlace> places;
    int stereo_percent;
    double before, after;  // the right side's share in row 1 and in row 5
};

class ChannelPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(ChannelPlaces, PutTheChannelWhereTheSongSays) {
    const PlaceCase& c = GetParam();
    const auto frames = render_hq(
        one_tone(), {.rate_hz = kRateHz, .stereo_percent = c.stereo_percent, .places = c.places},
        size_t(7 * kRowSeconds * kRateHz));
    EXPECT_NEAR(right_share(frames, 1), c.before, 0.01);
    EXPECT_NEAR(right_share(frames, 5), c.after, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ChannelPlaces,
    testing::Values(
        // Channel 0 stands on the left, the far side 6 dB down at 50 % separation.
        PlaceCase{"NoneKeepsTheDefaultSide", {}, 50, 1 / 3.0, 1 / 3.0},
        PlaceCase{"RightFromRowZero",
                  {{.pattern = 0, .row = 0, .channel = 0, .position = 1}},
                  50,
                  2 / 3.0,
                  2 / 3.0},
        PlaceCase{"MiddleFromRowFour",
                  {{.pattern = 0, .row = 4, .channel = 0, .position = 0.5f}},
                  50,
                  1 / 3.0,
                  0.5},
        PlaceCase{"RightAtFullSeparation",
                  {{.pattern = 0, .row = 2, .channel = 0, .position = 1}},
                  100,
                  0.0,
                  1.0},
        PlaceCase{"AnotherChannelLeavesThisOne",
                  {{.pattern = 0, .row = 0, .channel = 1, .position = 1}},
                  50,
                  1 / 3.0,
                  1 / 3.0}),
    [](const auto& test) { return test.param.name; });

}  // namespace
