// The DOS services of int 21h that programs call, and calendar time.
#include "pc/machine_impl.h"
#include "pc/text_console.h"

namespace pc {
namespace {

// The cost is charged before the service acts, so due device events and interrupts run first, and
// the run may end here by a RunEnd.
Machine::Impl& dos_call() {
    Machine::Impl& m = current_machine();
    m.bus(m.costs.dos_call);
    return m;
}

bool key_in_buffer(const Machine::Impl& m) {
    return m.memory.read16(bda::kKeyboardHead) != m.memory.read16(bda::kKeyboardTail);
}

}  // namespace

void dos_write(std::string_view text) {
    Machine::Impl& m = dos_call();
    text_console_write(m.memory, text);
    if (m.text_sink) {
        m.text_sink(text);
    }
}

bool dos_key_waiting() {
    Machine::Impl& m = dos_call();
    // The second half of a key without a character counts as waiting, even when the BIOS buffer is
    // empty.
    return m.pending_extended_key != 0 || key_in_buffer(m);
}

// Waits with interrupts enabled, as DOS does, so the keyboard's IRQ can fill the buffer. A key
// without a character (ascii 0) comes as 0 and then its scan code on the next call.
uint8_t dos_read_key() {
    Machine::Impl& m = dos_call();
    if (m.pending_extended_key) {
        uint8_t scancode = m.pending_extended_key;
        m.pending_extended_key = 0;
        return scancode;
    }
    // The caller's interrupt flag comes back only after the wait, so a program that called with
    // interrupts off has them off again.
    const uint16_t flags = save_flags();
    sti();
    while (!key_in_buffer(m)) {
        spin();
    }
    restore_flags(flags);
    uint16_t head = m.memory.read16(bda::kKeyboardHead);
    uint16_t word = m.memory.read16({head, kBiosDataSegment});
    // An entry is two bytes, the character low and the scan code high; the head wraps at the
    // buffer's end.
    head = uint16_t(head + 2);
    if (head == bda::kKeyboardBufferEnd) {
        head = bda::kKeyboardBufferStart;
    }
    m.memory.write16(bda::kKeyboardHead, head);
    uint8_t ascii = uint8_t(word), scancode = uint8_t(word >> 8);
    if (ascii == 0) {
        m.pending_extended_key = scancode;
    }
    return ascii;
}

std::optional<uint16_t> dos_allocate(uint16_t paragraphs) {
    Machine::Impl& m = dos_call();
    const std::optional<uint16_t> segment = m.arena.allocate(paragraphs);
    if (segment && m.memory_check) {
        // Covers the block without its header paragraph: segment 1001h opens memory from 10010h.
        m.memory_check->allow(uint32_t(*segment) * 16, paragraphs * 16u);
    }
    return segment;
}

bool dos_release(uint16_t segment) {
    Machine::Impl& m = dos_call();
    // The size must be read before the release; afterwards the arena answers 0 and nothing would
    // be forbidden.
    const uint16_t paragraphs = m.arena.paragraphs(segment);
    if (!m.arena.release(segment)) {
        return false;
    }
    if (m.memory_check) {
        m.memory_check->forbid(uint32_t(segment) * 16, paragraphs * 16u);
    }
    return true;
}

uint16_t dos_block_paragraphs(uint16_t segment) {
    // Costs no virtual time, unlike the services that go through dos_call.
    return current_machine().arena.paragraphs(segment);
}

FarPtr dos_get_vector(uint8_t interrupt) {
    return dos_call().memory.read_far(ivt_entry(interrupt));
}

void dos_set_vector(uint8_t interrupt, FarPtr handler) {
    dos_call().memory.write_far(ivt_entry(interrupt), handler);
}

uint32_t dos_calendar_seconds() {
    Machine::Impl& m = dos_call();
    // Whole virtual seconds are added to the boot time, so 2.9 seconds after power-on adds 2.
    return uint32_t(m.config.calendar_at_boot + m.now / kSecond);
}

}  // namespace pc
