// The bus's slow path: device events in time order, interrupt delivery, and the port map.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pc/machine_impl.h"
#include "pc/ports.h"

namespace pc {
namespace {

int sound_blaster_line(const SoundBlasterConfig& config) {
    return config.irq == 2 ? 1 : config.irq;
}

// A kilobyte is 64 paragraphs, so 640 KB ends at segment A000h. The cap matters from 1,024 KB up,
// where 65,536 paragraphs would wrap to 0 in 16 bits.
uint16_t arena_end_segment(const MachineConfig& config) {
    return uint16_t(std::min<uint32_t>(config.memory_kb * 64, 0xFFFF));
}

}  // namespace

// With the image ending at 2000h and memory at A000h, 7FFFh paragraphs remain after the header, or
// 524,272 bytes. A gap of one paragraph or less gives 0, which also keeps the unsigned subtraction
// from wrapping.
uint32_t largest_dos_block_bytes(const MachineConfig& config) {
    const uint32_t first = ProgramImage(config.image_kb * 1024).end_segment();
    const uint32_t end = arena_end_segment(config);
    return end > first + 1 ? (end - first - 1) * 16 : 0;  // one paragraph is the block's header
}

// A logic_error marks a mistake in the calling code, unlike RunEnd, which ends a run.
void no_machine_running() {
    throw std::logic_error("no virtual PC is running a program on this thread");
}

Machine::Impl::Impl(const MachineConfig& configuration)
    : config(configuration),
      costs(configuration.costs.scaled(configuration.speed)),
      image(configuration.image_kb * 1024),
      arena(image.end_segment(), arena_end_segment(configuration)) {
    if (config.sound_blaster.present) {
        // A card set to IRQ 2 raises IRQ 9 at the slave on an AT.
        Pic& pic = config.sound_blaster.irq == 2 ? slave : master;
        sound_blaster.emplace(config.sound_blaster, dma, memory, pic,
                              sound_blaster_line(config.sound_blaster), audio_sink);
    }
    if (config.check_memory) {
        memory_check.emplace();
    }
    install_bios(*this);
    // Copied only after install_bios() has filled the table, so the snapshot holds the BIOS's own
    // handlers.
    for (int i = 0; i < 256; ++i) {
        boot_vectors[size_t(i)] = memory.read_far(ivt_entry(uint8_t(i)));
    }
}

// Handles what is due up to `now`, earliest first, then sets `next_check` to the next moment this
// must run again. Time is held at the deadline, so nothing later than it fires, and the run ends
// only after the events due by then are handled.
void Machine::Impl::catch_up() {
    const bool at_limit = now >= deadline;
    if (at_limit) {
        now = deadline;
    }
    for (;;) {
        Time pit_at = pit.next_interrupt(), vga_at = vga.next_retrace();
        Time key_at = keyboard.next_arrival();
        Time card_at = sound_blaster ? sound_blaster->next_event() : kNever;
        Time first = std::min({pit_at, vga_at, key_at, card_at});
        if (first > now) {
            next_check = std::min(first, deadline);
            break;
        }
        // One event is handled per turn. On a tie the timer goes first, then the retrace, the key
        // and the card; the others are still due on the next turn. Each branch must move its
        // device's next time on, or the loop would never finish.
        if (pit_at == first) {
            master.pulse(0);
            pit.interrupt_passed();
        } else if (vga_at == first) {
            emit_frame();
        } else if (key_at == first) {
            keyboard.arrival_passed(master);
        } else {
            sound_blaster->event_passed();
        }
    }
    refresh_irq();
    if (stop_requested) {
        // Cleared before the throw so that one request ends only one run.
        stop_requested = false;
        throw RunEnd{};
    }
    if (at_limit) {
        throw RunEnd{};
    }
}

// The slave's request reaches the master as bit 2, its cascade input. A negative result from
// pending() means no line is waiting.
void Machine::Impl::refresh_irq() {
    uint8_t cascade = slave.pending() >= 0 ? 0x04 : 0x00;
    irq_ready = master.pending(cascade) >= 0;
}

// Call only while `irq_ready` holds, since a negative line is not checked for here.
void Machine::Impl::deliver_one() {
    uint8_t cascade = slave.pending() >= 0 ? 0x04 : 0x00;
    int line = master.pending(cascade);
    master.acknowledge(line);
    uint8_t vector = master.vector(line);
    if (line == 2 && cascade) {
        int slave_line = slave.pending();
        slave.acknowledge(slave_line);
        vector = slave.vector(slave_line);
    }
    // Done before the handler runs, so the request just acknowledged is not taken for a waiting
    // one.
    refresh_irq();
    call_vector(vector);
}

// Looks the vector up in memory on each call, so a handler the program has installed takes effect
// at once. The handler runs to its end before this returns.
void Machine::Impl::call_vector(uint8_t interrupt) {
    FarPtr vector = memory.read_far(ivt_entry(interrupt));
    Handler handler = handlers.at(vector);
    if (!handler) {
        char what[96];
        std::snprintf(what, sizeof what, "interrupt %02Xh: vector %04X:%04X points at no code",
                      interrupt, vector.segment, vector.offset);
        fault(what);
    }
    if (nesting == kMaxNesting) {
        fault("interrupt handlers nested too deep: the stack overflowed");
    }
    const bool flag = interrupt_flag;
    // Handlers start with interrupts off, as on the real CPU; one that turns them on can be
    // interrupted in turn, which `nesting` limits.
    interrupt_flag = false;
    ++nesting;
    handler();
    --nesting;
    interrupt_flag = flag;  // IRET
}

// Never returns, and callers rely on that: call_vector() would otherwise go on to call an empty
// handler.
void Machine::Impl::fault(const std::string& what) {
    throw RunEnd{what};
}

void Machine::Impl::schedule_key(Time at, Key key) {
    keyboard.schedule(at, key);
    // Brings the next check forward; otherwise a key due before it would be noticed late.
    next_check = std::min(next_check, at);
}

void Machine::Impl::emit_frame() {
    if (sound_blaster) {
        sound_blaster->flush_audio();
    }
    // Number and time are taken before retrace_passed() moves on to the following retrace. That
    // call comes before the sink test because the retrace must pass even when nobody receives
    // frames.
    const uint64_t number = vga.retrace_number();
    const Time time = vga.next_retrace();
    vga.retrace_passed();
    if (!frame_sink) {
        return;
    }
    Frame frame;
    frame.number = number;
    frame.time = time;
    frame.mode = vga.mode();
    frame.pixels = {memory.data() + kFrameBuffer, kFrameBufferBytes};
    frame.dac = vga.dac();
    frame.text = {memory.data() + kTextBuffer, kTextBufferBytes};
    frame.cursor_column = memory[bda::kCursorColumn.linear()];
    frame.cursor_row = memory[bda::kCursorRow.linear()];
    frame_sink(frame);
}

// Ports of the interrupt controllers, the keyboard and the card can change what is pending;
// those accesses refresh the interrupt state for the delivery that follows.
uint8_t Machine::Impl::port_in(uint16_t port) {
    if (port == kVgaInputStatus1) {
        return vga.input_status(now);  // the most polled port first
    }
    if (sound_blaster && sound_blaster->owns(port)) {
        uint8_t value = sound_blaster->read(now, port);
        refresh_irq();
        return value;
    }
    if (Dma::owns(port)) {
        return dma.read(port);
    }
    switch (port) {
        case kPicCommandPort:
        case kPicMaskPort:
            // The low bit of the port tells the controller's command register (even) from its mask
            // register (odd).
            return master.read(port & 1);
        case kPicSlaveCommandPort:
        case kPicSlaveMaskPort:
            return slave.read(port & 1);
        case kPitChannel0Port:
            return pit.read_count(now);
        case 0x60: {
            uint8_t value = keyboard.read_data(master);
            refresh_irq();
            return value;
        }
        case 0x64:
            return keyboard.read_status();
        case 0x3C8:
            return vga.read_dac_write_index();
        case 0x3C9:
            return vga.read_dac_data();
        default:
            return 0xFF;  // no device answers
    }
}

void Machine::Impl::port_out(uint16_t port, uint8_t value) {
    if (sound_blaster && sound_blaster->owns(port)) {
        sound_blaster->write(now, port, value);
        // The write may have started something that finishes before the check already planned.
        next_check = std::min(next_check, sound_blaster->next_event());
        refresh_irq();
        return;
    }
    if (Dma::owns(port)) {
        return dma.write(port, value);
    }
    switch (port) {
        case kPicCommandPort:
        case kPicMaskPort:
            master.write(port & 1, value);
            // An end of interrupt or a changed mask can let a waiting line through.
            return refresh_irq();
        case kPicSlaveCommandPort:
        case kPicSlaveMaskPort:
            slave.write(port & 1, value);
            return refresh_irq();
        case kPitChannel0Port:
            pit.write_count(now, value);
            // A new count can bring the next timer interrupt closer than the planned check.
            next_check = std::min(next_check, pit.next_interrupt());
            return;
        case kPitControlPort:
            return pit.write_control(now, value);
        case 0x3C7:
            return vga.write_dac_read_index(value);
        case 0x3C8:
            return vga.write_dac_write_index(value);
        case 0x3C9:
            return vga.write_dac_data(value);
        default:
            return;
    }
}

}  // namespace pc
