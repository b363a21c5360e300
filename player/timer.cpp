// Interrupt 08h while music plays: taken over through the vector table, re-armed on every
// frame, and the output ring refilled with interrupts enabled.
#include "player/timer.h"

#include "pc/ports.h"
#include "pc/program_state.h"
#include "player/mixer.h"

constinit thread_local TimerState timer;

namespace {
const bool timer_kept = pc::keep_with_program([]() -> TimerState& { return timer; });
}  // namespace

namespace {

constexpr uint8_t kTimerVector = pc::kIrqFirstVector;  // IRQ 0
constexpr uint8_t kChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3, binary
constexpr uint8_t kTimerAndKeyboard = 0x03;    // IRQ 0 and IRQ 1 in the mask register

void write_pit_count(uint16_t count) {
    pc::outb(pc::kPitControlPort, kChannel0SquareWave);
    pc::outb(pc::kPitChannel0Port, uint8_t(count));
    pc::outb(pc::kPitChannel0Port, uint8_t(count >> 8));
}

pc::FarPtr read_vector_entry() {
    const pc::FarPtr entry = pc::ivt_entry(kTimerVector);
    return {pc::peek16(entry), pc::peek16(entry + 2)};
}

void write_vector_entry(pc::FarPtr handler) {
    const pc::FarPtr entry = pc::ivt_entry(kTimerVector);
    pc::poke16(entry, handler.offset);
    pc::poke16(entry + 2, handler.segment);
}

}  // namespace

void timer_hook() {
    pc::cli();
    timer.saved_vector = read_vector_entry();
    write_vector_entry(pc::register_handler(timer_interrupt));
    while (!(pc::inb(pc::kVgaInputStatus1) & pc::kVgaVerticalRetrace)) {
    }
    write_pit_count(kTimerFirstCount);
    pc::sti();
}

void timer_unhook() {
    pc::cli();
    write_vector_entry(timer.saved_vector);
    write_pit_count(kTimerStandardCount);
    pc::sti();
}

void timer_relock() {
    const bool blanked = pc::inb(pc::kVgaInputStatus1) & pc::kVgaDisplayBlanked;
    const uint16_t count = blanked ? kTimerBlankedCount : kTimerActiveCount;
    while (pc::inb(pc::kVgaInputStatus1) & pc::kVgaDisplayBlanked) {
    }
    write_pit_count(count);
}

// The end of interrupt goes out at once, but IRQ 0 and IRQ 1 stay masked until the refill is
// done, so the handler never re-enters itself while the card's interrupt can still nest.
void timer_interrupt() {
    pc::outb(pc::kPicCommandPort, pc::kPicEndOfInterrupt);
    const uint8_t mask = pc::inb(pc::kPicMaskPort);
    pc::outb(pc::kPicMaskPort, uint8_t(mask | kTimerAndKeyboard));
    pc::sti();
    timer_relock();
    mix_refill();
    pc::outb(pc::kPicMaskPort, mask);
}
