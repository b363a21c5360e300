// The retrace-locked timer: while music plays, IRQ 0 comes about 70 times a second, each
// interrupt re-arming PIT channel 0 so that it stays in step with the VGA vertical retrace,
// then refilling the output ring.
//
//     timer_hook();     // interrupt 08h is ours, the PIT runs at the frame rate
//     ...               // timer_interrupt refills the ring on every frame
//     timer_unhook();   // the old vector and the standard 18.2 Hz are back
//
// The state is the one instance `timer`, kept with the program's run (pc/program_state.h).
#pragma once
#include <cstdint>

#include "pc/program.h"

struct TimerState {
    pc::FarPtr saved_vector;  // the interrupt 08h handler found by timer_hook
};

extern constinit thread_local TimerState timer;

// PIT channel 0 counts (input clock 1,193,182 Hz; a mode 13h frame lasts 14.27 ms).
inline constexpr uint16_t kTimerFirstCount = 17005;    // from the retrace at the hook
inline constexpr uint16_t kTimerBlankedCount = 16900;  // interrupt found the display blanked
inline constexpr uint16_t kTimerActiveCount = 16500;   // interrupt found the display active
inline constexpr uint16_t kTimerStandardCount = 0;     // 65536, the PC's 18.2 Hz

void timer_hook();
void timer_unhook();
// Re-arms the PIT at the start of the display so that the next interrupt falls just before
// the next frame's display; from any phase the interrupts drift into that lock.
void timer_relock();
void timer_interrupt();
