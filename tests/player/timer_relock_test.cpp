// The retrace lock: the count each interrupt picks, and the steady state reached from any phase.
#include <gtest/gtest.h>

#include "player/timer.h"
#include "tests/player/sb_port_log.h"
#include "tests/player/timer_quiet_mixer.h"

namespace {

constexpr uint16_t kStatus = 0x3DA;
constexpr uint8_t kBlanked = 0x01;
constexpr uint8_t kRetrace = 0x08;
// 800 dots by 449 lines at 25.175 MHz.
constexpr double kFramePicoseconds = 800.0 * 449.0 / 25.175e6 * 1e12;
constexpr double kPitTick = 1e12 / 1'193'182;

struct PitWrite {
    pc::Time time;
    uint16_t count;
};

// The counts written to PIT channel 0 (control 36h, then low and high byte), with the time of
// the high byte.
std::vector<PitWrite> pit_writes(const std::vector<pc::PortAccess>& log, size_t from = 0) {
    std::vector<PitWrite> writes;
    for (size_t i = from; i + 2 < log.size(); ++i) {
        if (log[i].is_write && log[i].port == 0x43 && log[i].value == 0x36) {
            EXPECT_TRUE(log[i + 1].is_write && log[i + 1].port == 0x40);
            EXPECT_TRUE(log[i + 2].is_write && log[i + 2].port == 0x40);
            writes.push_back({log[i + 2].time, uint16_t(log[i + 1].value | log[i + 2].value << 8)});
        }
    }
    return writes;
}

void wait_until(bool (*condition)(uint8_t)) {
    while (!condition(pc::inb(kStatus))) {
    }
}

TEST(TimerRelock, BlankedDisplayWaitsForTheDisplayAndTakes16900) {
    LoggedMachine m;
    size_t first = 0;
    m.run([&] {
        wait_until([](uint8_t s) { return (s & kRetrace) != 0; });
        first = m.log.size();
        timer_relock();
    });

    const std::vector<PitWrite> writes = pit_writes(m.log, first);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].count, kTimerBlankedCount);
    EXPECT_EQ(m.log[first].value & kBlanked, kBlanked);
    const size_t last_status = m.log.size() - 4;
    EXPECT_EQ(m.log[last_status].port, kStatus);
    EXPECT_EQ(m.log[last_status].value & kBlanked, 0) << "the count goes out once the display runs";
    EXPECT_GT(m.reads_of(kStatus) - first, 2u) << "the poll waited through the blanking";
}

TEST(TimerRelock, ActiveDisplayTakes16500AtOnce) {
    LoggedMachine m;
    size_t first = 0;
    m.run([&] {
        wait_until([](uint8_t s) { return (s & kBlanked) != 0; });
        wait_until([](uint8_t s) { return (s & kBlanked) == 0; });
        first = m.log.size();
        timer_relock();
    });

    const std::vector<PitWrite> writes = pit_writes(m.log, first);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].count, kTimerActiveCount);
}

class TimerLock : public testing::TestWithParam<double> {};

// One interrupt held off with interrupts disabled arrives at another point of the frame. From
// the active display each interrupt re-arms with 16500 and comes 0.44 ms earlier in the next
// frame; from a horizontal blank it re-arms with 16900 at the blank's end and comes 0.10 ms
// earlier; from the vertical blank it re-arms at the display's start, once per frame: the lock,
// reached within 127 frames from any phase.
TEST_P(TimerLock, IsReachedFromAnyPhase) {
    LoggedMachine m;
    size_t held_off = 0;
    m.run([&] {
        use_quiet_mixer();
        timer_hook();
        m.wait(pc::from_seconds(0.1));
        pc::cli();
        m.wait(pc::from_seconds(GetParam() / 1000));
        held_off = m.log.size();
        pc::sti();
        m.wait(pc::from_seconds(2.5));
        timer_unhook();
    });

    const std::vector<PitWrite> writes = pit_writes(m.log, held_off);
    ASSERT_GT(writes.size(), 150u);
    // Each re-arm is followed by one full count, then the handler's way to its own re-arm:
    // a few port accesses and the wait for the display.
    for (size_t i = 2; i + 1 < writes.size(); ++i) {
        const double span = double(writes[i].time - writes[i - 1].time);
        const double count = writes[i - 1].count * kPitTick;
        EXPECT_GT(span, count) << "interrupt " << i;
        EXPECT_LT(span, count + 0.5 * double(pc::kMillisecond)) << "interrupt " << i;
    }
    for (size_t i = writes.size() - 20; i + 1 < writes.size(); ++i) {
        EXPECT_EQ(writes[i].count, kTimerBlankedCount) << "interrupt " << i;
        EXPECT_NEAR(double(writes[i].time - writes[i - 1].time), kFramePicoseconds,
                    3.0 * double(pc::kMicrosecond))
            << "interrupt " << i;
    }
    EXPECT_EQ(writes.back().count, kTimerStandardCount);
}

INSTANTIATE_TEST_SUITE_P(HeldOffMilliseconds, TimerLock,
                         testing::Values(0.05, 1.0, 3.5, 6.0, 9.0, 12.0, 13.5));

}  // namespace
