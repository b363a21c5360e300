// The starfield: speed classes, stars passing behind what is drawn, erasing only their own
// colour, and the wrap at column 319.
#include <gtest/gtest.h>

#include <set>

#include "gfx/gfx.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::IntroMachine;

// One star stepped on a screen prepared by `prepare`, frame numbers `first` and on.
struct OneStar {
    // Same types as the arrays stars_step works on, so the address of each field serves as an
    // array of one.
    int16_t x, y, colour;
};

// Returns the star as the last step left it. The screen stays in the caller's machine, where its
// pixels can be read afterwards.
template <typename Prepare>
OneStar step_one(IntroMachine& m, OneStar star, int steps, int16_t first_frame, Prepare prepare) {
    m.run([&] {
        gfx_init();
        prepare();
        for (int i = 0; i < steps; ++i) {
            stars_step(&star.x, &star.y, &star.colour, 1, int16_t(first_frame + i));
        }
    });
    return star;
}

// `moved` is the total number of columns after all the steps, not the distance per step.
struct SpeedCase {
    int16_t colour;
    int16_t first_frame;
    int steps;
    int16_t moved;
};

class StarSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(StarSpeed, MovesOnlyOnItsFrames) {
    const SpeedCase c = GetParam();
    IntroMachine m;
    const OneStar after = step_one(m, {100, 90, c.colour}, c.steps, c.first_frame, [] {});
    EXPECT_EQ(after.x, 100 + c.moved);
    EXPECT_EQ(after.y, 90);
    // A star that has not moved is not drawn either, so its starting pixel is expected to be 0.
    EXPECT_EQ(m.pixel(100 + c.moved, 90), c.moved > 0 ? c.colour : 0);
}

// Over frames 0 to 15, colour 32 moves each time (16), 33 on the even frames (8) and 34 on frames
// 0 and 8 (2). Frame 1 alone does not move 33, nor do frames 1 to 7 move 34. Colours 0, 31 and 35
// lie just outside the classes or are empty, and stay put.
INSTANTIATE_TEST_SUITE_P(Classes, StarSpeed,
                         testing::Values(SpeedCase{32, 0, 16, 16}, SpeedCase{33, 0, 16, 8},
                                         SpeedCase{33, 1, 1, 0}, SpeedCase{34, 0, 16, 2},
                                         SpeedCase{34, 1, 7, 0}, SpeedCase{35, 0, 16, 0},
                                         SpeedCase{0, 0, 16, 0}, SpeedCase{31, 0, 16, 0}));

TEST(Stars, OnFrame0AllThreeClassesMove) {
    IntroMachine m;
    int16_t xs[3] = {10, 20, 30}, ys[3] = {80, 80, 80}, colours[3] = {32, 33, 34};
    m.run([&] {
        gfx_init();
        // Three stars in one call, all on row 80; 0 is a multiple of each class's interval.
        stars_step(xs, ys, colours, 3, 0);
    });
    EXPECT_EQ(xs[0], 11);
    EXPECT_EQ(xs[1], 21);
    EXPECT_EQ(xs[2], 31);
    EXPECT_EQ(m.pixel(21, 80), 33);
}

TEST(Stars, PassBehindAnObstacleAndShowAgainBeyondIt) {
    IntroMachine m;
    OneStar star{200, 100, 32};
    m.run([&] {
        gfx_init();
        gfx_put_pixel(201, 100, 3);  // glyph ink
        gfx_put_pixel(202, 100, 3);
        // The star goes to 201 and 202, both covered, and then to 203, where it is drawn again.
        for (int16_t frame = 0; frame < 3; ++frame) {
            stars_step(&star.x, &star.y, &star.colour, 1, frame);
        }
    });
    EXPECT_EQ(star.x, 203);
    EXPECT_EQ(m.pixel(200, 100), 0);
    EXPECT_EQ(m.pixel(201, 100), 3) << "the obstacle is never erased";
    EXPECT_EQ(m.pixel(202, 100), 3);
    EXPECT_EQ(m.pixel(203, 100), 32);
}

TEST(Stars, EraseOnlyPixelsThatStillShowTheirOwnColour) {
    IntroMachine m;
    OneStar star{50, 120, 33};
    m.run([&] {
        gfx_init();
        stars_step(&star.x, &star.y, &star.colour, 1, 0);  // drawn at 51
        gfx_put_pixel(51, 120, 32);                        // another star took the pixel
        // Frame 2, because a star of colour 33 would not move on frame 1. It goes on to column 52
        // and must leave the other star's 32 at column 51.
        stars_step(&star.x, &star.y, &star.colour, 1, 2);
    });
    EXPECT_EQ(m.pixel(51, 120), 32);
    EXPECT_EQ(m.pixel(52, 120), 33);
}

TEST(Stars, ReachColumn319FreeAndComeBackAtColumn0OnANewRow) {
    IntroMachine m;
    OneStar star{318, 75, 32};
    m.run([&] {
        gfx_init();
        // Shows the star at its starting place, so that the check of column 318 proves it was
        // erased.
        gfx_put_pixel(318, 75, 32);
        stars_step(&star.x, &star.y, &star.colour, 1, 0);
    });
    EXPECT_EQ(star.x, 0);
    // The new row is random, so only its range can be checked: the band from 70 to 159.
    EXPECT_GE(star.y, 70);
    EXPECT_LE(star.y, 159);
    EXPECT_EQ(star.colour, 32);
    EXPECT_EQ(m.pixel(319, 75), 0) << "drawn and erased in the same step";
    EXPECT_EQ(m.pixel(318, 75), 0);
}

TEST(Stars, SeedingPlacesEveryStarInTheBandAndDrawsNothing) {
    IntroMachine m;
    std::array<int16_t, kStarCount> xs{}, ys{}, colours{};
    m.run([&] {
        gfx_init();
        stars_seed(xs.data(), ys.data(), colours.data(), kStarCount);
    });
    std::set<int16_t> seen_colours;
    for (int i = 0; i < kStarCount; ++i) {
        EXPECT_GE(xs[std::size_t(i)], 0);
        // 318 is the last column a star may rest in, since reaching 319 takes it back to 0 within
        // the same step.
        EXPECT_LE(xs[std::size_t(i)], 318);
        EXPECT_GE(ys[std::size_t(i)], 70);
        EXPECT_LE(ys[std::size_t(i)], 159);
        seen_colours.insert(colours[std::size_t(i)]);
    }
    // Exact equality: each of the three colours occurs at least once and no other does.
    EXPECT_EQ(seen_colours, (std::set<int16_t>{32, 33, 34}));
    // Seeding only fills the arrays. A star first appears on the screen when a step moves it.
    EXPECT_TRUE(std::all_of(m.frame_buffer().begin(), m.frame_buffer().end(),
                            [](uint8_t p) { return p == 0; }));
}

// The field depends on the calendar time at seeding only.
TEST(Stars, SeedingFollowsTheCalendarSeconds) {
    // Each call boots a machine of its own at the given calendar time and returns only the
    // columns, which are enough to tell two fields apart.
    auto seeded_at = [](int64_t calendar) {
        pc::MachineConfig config;
        config.calendar_at_boot = calendar;
        IntroMachine m(config);
        std::array<int16_t, kStarCount> xs{}, ys{}, colours{};
        m.run([&] { stars_seed(xs.data(), ys.data(), colours.data(), kStarCount); });
        return xs;
    };
    EXPECT_EQ(seeded_at(1'000'000), seeded_at(1'000'000));
    // One second of difference must already give another field.
    EXPECT_NE(seeded_at(1'000'000), seeded_at(1'000'001));
}

TEST(StarRandom, ScalesFifteenBitValuesIntoTheRange) {
    // A fixed seed gives the same sequence on each run, so the count check below cannot fail by
    // chance.
    stars_random_seed(1234);
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) {
        const uint16_t r = stars_random_next();
        // Fifteen bits: 32767 is the largest value allowed.
        ASSERT_LE(r, 32767);
        const int16_t v = stars_random(3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        ++counts[std::size_t(v)];
    }
    for (int c : counts) {
        // 30000 draws over three values give about 10000 each. The spread of an even generator is
        // about 82, so 500 leaves ample room.
        EXPECT_NEAR(c, 10000, 500);
    }
}

}  // namespace
