#include "host/portable/pacer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr double kTarget = 0.030;
pc::Time at(double seconds) {
    return pc::from_seconds(seconds);
}

TEST(Pacer, WithoutSoundFollowsTheHostClock) {
    Pacer pacer(kTarget);
    EXPECT_EQ(pacer.wait_seconds(at(0), 50, std::nullopt), 0);
    EXPECT_NEAR(pacer.wait_seconds(at(0.100), 50.040, std::nullopt), 0.060, 1e-9);
    // Behind by 50 ms: no wait, and the lost time is made up rather than forgotten.
    EXPECT_EQ(pacer.wait_seconds(at(0.150), 50.200, std::nullopt), 0);
    EXPECT_NEAR(pacer.wait_seconds(at(0.300), 50.250, std::nullopt), 0.050, 1e-9);
}

TEST(Pacer, AnAudioQueueAtItsTargetChangesNothing) {
    Pacer pacer(kTarget);
    pacer.wait_seconds(at(0), 50, kTarget);
    EXPECT_NEAR(pacer.wait_seconds(at(0.100), 50.040, kTarget), 0.060, 1e-9);
    EXPECT_NEAR(pacer.wait_seconds(at(0.100), 50.040, 0.0), 0.060, 1e-9);  // nothing queued
}

TEST(Pacer, AFullAudioQueueHoldsTheMachineBackAndAnEmptyingOneLetsItOn) {
    Pacer full(kTarget), emptying(kTarget);
    full.wait_seconds(at(0), 50, kTarget);
    emptying.wait_seconds(at(0), 50, kTarget);
    double held = 0, let_on = 0;
    for (int i = 0; i < 10; ++i) {
        held = full.wait_seconds(at(0.1), 50.1, kTarget + 0.100);
        let_on = emptying.wait_seconds(at(0.1), 50.1, kTarget - 0.020);
    }
    // Ten calls with 100 ms too much queued: a tenth of it each time.
    EXPECT_NEAR(held, 0.100, 1e-9);
    EXPECT_EQ(let_on, 0);
    EXPECT_NEAR(emptying.wait_seconds(at(0.1 + 0.030), 50.1, std::nullopt), 0.010, 1e-9);
}

TEST(Pacer, AHostFarBehindStartsAfreshInsteadOfRacing) {
    Pacer pacer(kTarget);
    pacer.wait_seconds(at(0), 10, std::nullopt);
    EXPECT_EQ(pacer.wait_seconds(at(0.01), 11, std::nullopt), 0);  // a second lost
    EXPECT_NEAR(pacer.wait_seconds(at(0.03), 11, std::nullopt), 0.020, 1e-9);
}

}  // namespace
}  // namespace host
