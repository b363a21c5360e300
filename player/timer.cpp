// Interrupt 08h while music plays: taken over through the vector table, re-armed on every
// frame, and the output ring refilled with interrupts enabled.
#include "player/timer.h"

#include "pc/program_state.h"
#include "player/mixer.h"

TimerState timer;

namespace {
const bool timer_kept = pc::keep_with_program(timer);
}  // namespace

namespace {

constexpr uint8_t kTimerVector = 0x08;
constexpr uint16_t kPitControlPort = 0x43;
constexpr uint16_t kPitChannel0Port = 0x40;
constexpr uint8_t kChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3, binary
constexpr uint16_t kVgaStatusPort = 0x3DA;
constexpr uint8_t kDisplayBlanked = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint16_t kPicMaskPort = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kTimerAndKeyboard = 0x03;

void write_pit_count(uint16_t count) {
    pc::outb(kPitControlPort, kChannel0SquareWave);
    pc::outb(kPitChannel0Port, uint8_t(count));
    pc::outb(kPitChannel0Port, uint8_t(count >> 8));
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
    while (!(pc::inb(kVgaStatusPort) & kVerticalRetrace)) {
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
    const bool blanked = pc::inb(kVgaStatusPort) & kDisplayBlanked;
    const uint16_t count = blanked ? kTimerBlankedCount : kTimerActiveCount;
    while (pc::inb(kVgaStatusPort) & kDisplayBlanked) {
    }
    write_pit_count(count);
}

// The end of interrupt goes out at once, but IRQ 0 and IRQ 1 stay masked until the refill is
// done, so the handler never re-enters itself while the card's interrupt can still nest.
void timer_interrupt() {
    pc::outb(kPicCommandPort, kEndOfInterrupt);
    const uint8_t mask = pc::inb(kPicMaskPort);
    pc::outb(kPicMaskPort, uint8_t(mask | kTimerAndKeyboard));
    pc::sti();
    timer_relock();
    mix_refill();
    pc::outb(kPicMaskPort, mask);
}
