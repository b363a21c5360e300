#include "host/pacer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr double kTarget = 0.030;
pc::Time at(double seconds) {
    return pc::from_seconds(seconds);
}

TEST(Pacer, WithSoundWaitsUntilTheDeviceHoldsNoMoreThanTheTarget) {
    Pacer pacer(kTarget);
    EXPECT_NEAR(pacer.wait_seconds(at(1), 100, 0.050), 0.020, 1e-9);
    EXPECT_EQ(pacer.wait_seconds(at(1), 100, 0.010), 0);
    EXPECT_EQ(pacer.wait_seconds(at(1), 100, kTarget), 0);
}

TEST(Pacer, WithoutSoundFollowsTheHostClock) {
    Pacer pacer(kTarget);
    EXPECT_EQ(pacer.wait_seconds(at(0), 50, std::nullopt), 0);
    EXPECT_NEAR(pacer.wait_seconds(at(0.100), 50.040, std::nullopt), 0.060, 1e-9);
    // Behind by 50 ms: no wait, and the lost time is made up rather than forgotten.
    EXPECT_EQ(pacer.wait_seconds(at(0.150), 50.200, std::nullopt), 0);
    EXPECT_NEAR(pacer.wait_seconds(at(0.300), 50.250, std::nullopt), 0.050, 1e-9);
}

TEST(Pacer, TheHostClockTakesOverWhereTheSoundStopped) {
    Pacer pacer(kTarget);
    EXPECT_NEAR(pacer.wait_seconds(at(1), 100, 0.050), 0.020, 1e-9);  // in step at host 100.02
    EXPECT_NEAR(pacer.wait_seconds(at(1.1), 100.05, 0.0), 0.070, 1e-9);
}

TEST(Pacer, AHostFarBehindStartsAfreshInsteadOfRacing) {
    Pacer pacer(kTarget);
    pacer.wait_seconds(at(0), 10, std::nullopt);
    EXPECT_EQ(pacer.wait_seconds(at(0.01), 11, std::nullopt), 0);  // a second lost
    EXPECT_NEAR(pacer.wait_seconds(at(0.03), 11, std::nullopt), 0.020, 1e-9);
}

}  // namespace
}  // namespace host
