// The whole show, music included, on a machine in its checking mode: every access of the
// intro, the graphics library and the player lies in memory the run may use.
#include <gtest/gtest.h>

#include "intro/intro.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::IntroMachine;

TEST(MemoryUse, TheShowWithMusicTouchesOnlyItsOwnMemory) {
    pc::MachineConfig config;
    config.check_memory = true;
    IntroMachine m(config);
    m.machine().schedule_key(pc::from_seconds(8), pc::keys::kSpace);
    m.run(intro_main);
    EXPECT_EQ(m.fault(), "");
    const pc::StateReport report = m.machine().report();
    EXPECT_TRUE(report.program_ended);
    EXPECT_GT(report.card_bytes_played, 100'000u);
}

}  // namespace
