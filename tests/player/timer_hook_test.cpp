// Taking over interrupt 08h and giving it back; the shape of one timer interrupt.
#include <gtest/gtest.h>

#include "player/timer.h"
#include "tests/player/sb_port_log.h"
#include "tests/player/timer_quiet_mixer.h"

namespace {

constexpr pc::Time kPitTick = pc::kSecond / 1'193'182;

TEST(TimerHook, FirstInterruptComes17005CountsAfterTheRetraceSync) {
    LoggedMachine m;
    size_t hooked = 0;
    m.run([&] {
        use_quiet_mixer();
        timer_hook();
        hooked = m.log.size();
        // 17005 counts last about 14.25 ms, so this wait takes in the first interrupt.
        m.wait(20 * pc::kMillisecond);
        timer_unhook();
    });

    // The hook's last port accesses are examined backwards from its end: the high byte, the low
    // byte, and two places earlier a read of the status port. 426Dh is 17005. The delay is timed
    // from the high byte, which completes the count.
    const pc::PortAccess& last_count_byte = m.log[hooked - 1];
    ASSERT_EQ(last_count_byte.port, 0x40);
    ASSERT_EQ(last_count_byte.value, 0x42);
    ASSERT_EQ(m.log[hooked - 2].value, 0x6D);
    ASSERT_EQ(m.log[hooked - 4].port, 0x3DA);
    EXPECT_EQ(m.log[hooked - 4].value & 0x08, 0x08) << "the count goes out in the retrace";

    // The first write to port 20h, the end-of-interrupt command, marks when the handler ran. The
    // few instructions before it are part of the tolerance of 2 microseconds.
    size_t eoi = hooked;
    while (eoi < m.log.size() && !(m.log[eoi].is_write && m.log[eoi].port == 0x20)) {
        ++eoi;
    }
    ASSERT_LT(eoi, m.log.size());
    const pc::Time delay = m.log[eoi].time - last_count_byte.time;
    EXPECT_NEAR(double(delay), double(17005 * kPitTick), 2.0 * double(pc::kMicrosecond));
}

TEST(TimerInterrupt, MasksTimerAndKeyboardUntilTheRefillIsDone) {
    LoggedMachine m;
    size_t hooked = 0;
    uint8_t mask_before = 0;
    m.run([&] {
        use_quiet_mixer();
        // Read before the log position is taken, so this access is not mistaken for one of the
        // handler's.
        mask_before = pc::inb(0x21);
        timer_hook();
        hooked = m.log.size();
        m.wait(20 * pc::kMillisecond);
        timer_unhook();
    });

    std::vector<std::pair<uint16_t, uint8_t>> interrupt;  // the first interrupt's PIC accesses
    for (size_t i = hooked; i < m.log.size() && interrupt.size() < 4; ++i) {
        if (m.log[i].port == 0x20 || m.log[i].port == 0x21) {
            interrupt.push_back({m.log[i].port, m.log[i].value});
        }
    }
    // The end of interrupt goes out first, then the mask is read, set with bits 0 and 1 for timer
    // and keyboard, and put back as it was. Restoring the saved value keeps lines masked that were
    // masked before.
    const std::vector<std::pair<uint16_t, uint8_t>> expected{{0x20, 0x20},
                                                             {0x21, mask_before},
                                                             {0x21, uint8_t(mask_before | 0x03)},
                                                             {0x21, mask_before}};
    EXPECT_EQ(interrupt, expected);
}

TEST(TimerHook, BiosClockStandsStillWhileHookedAndResumesAfter) {
    LoggedMachine m;
    uint32_t at_hook = 0, at_unhook = 0;
    pc::StateReport hooked_state;
    m.run([&] {
        use_quiet_mixer();
        at_hook = m.machine.report().bios_ticks;
        timer_hook();
        m.wait(pc::from_seconds(1));
        // The report has to be taken while the hook is in place, since unhooking restores both the
        // vector and the count.
        hooked_state = m.machine.report();
        at_unhook = hooked_state.bios_ticks;
        timer_unhook();
        m.wait(pc::from_seconds(1));
    });

    EXPECT_EQ(at_unhook, at_hook);
    EXPECT_EQ(hooked_state.vectors_changed, std::vector<uint8_t>{0x08});
    // After a second the interrupts re-arm with 16900, no longer with the 17005 of the first one.
    EXPECT_EQ(hooked_state.pit_count, 16900u);
    const pc::StateReport after = m.machine.report();
    // The BIOS rate is 1193182 / 65536 = 18.2 ticks per second. The tolerance of one covers where
    // the second begins and ends within a tick.
    EXPECT_NEAR(double(after.bios_ticks - at_unhook), 18.2, 1.0);
    EXPECT_TRUE(after.vectors_changed.empty());
    EXPECT_EQ(after.pit_count, 65536u);
    EXPECT_EQ(m.writes_to(0x43).back(), 0x36);
    const std::vector<uint8_t> counts = m.writes_to(0x40);
    // The PIT takes a count of 0 as 65536, so two zero bytes bring back the BIOS rate.
    EXPECT_EQ(std::vector<uint8_t>(counts.end() - 2, counts.end()), (std::vector<uint8_t>{0, 0}));
}

}  // namespace
