// The machine's insides, shared by the files that implement pc/program.h and pc/machine.h:
// the clock, the bus with its cost model and event catch-up, interrupt delivery, and the
// devices it owns and wires together.
#pragma once
#include <any>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/dma.h"
#include "pc/dos_arena.h"
#include "pc/handler_table.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/memory_check.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/program_image.h"
#include "pc/sound_blaster.h"
#include "pc/vga.h"

namespace pc {

// Thrown from a bus access to unwind the program when the run ends early; not a
// std::exception, so a program's own error handling does not catch it.
struct RunEnd {
    std::string fault;  // empty for a limit or a stop request
};

// One machine's values of the registered program state (pc/program_state.h). The structs are
// process-wide, so they hold the values of the machine that runs; the others keep theirs here.
class ProgramStateStore {
  public:
    // Before the machine's program runs: its first run resets every struct, a later run puts
    // back the values its previous run left.
    void enter();
    // When the machine's run ends, and before another machine runs inside it.
    void leave();

  private:
    std::vector<std::any> saved_;  // empty until the first run ends
};

struct Machine::Impl {
    static constexpr uint16_t kProgramCodeSegment = 0x0700;
    static constexpr uint16_t kBiosCodeSegment = 0xF000;
    static constexpr uint8_t kMasterImrAtBoot = 0xF8;
    static constexpr uint8_t kSlaveImrAtBoot = 0xFD;  // IRQ 9 enabled
    static constexpr int kMaxNesting = 64;

    explicit Impl(const MachineConfig& config);

    // One bus access of the given cost: advance the clock, run every device event that is
    // due, then deliver what the interrupt controllers have pending if the flag allows.
    void bus(Time cost) {
        now += cost;
        if (now >= next_check) {
            catch_up();
        }
        deliver_pending();
    }
    void deliver_pending() {
        while (interrupt_flag && irq_ready) {
            deliver_one();
        }
    }
    void catch_up();
    void refresh_irq();
    void deliver_one();
    void call_vector(uint8_t interrupt);  // INT n: through the vector table, flag cleared
    [[noreturn]] void fault(const std::string& what);
    // The checking mode's test of a program access to [linear, linear + bytes): one branch when
    // the mode is off. `access` says what the program did ("read", "wrote").
    void check_memory(uint32_t linear, uint32_t bytes, const char* access) {
        if (memory_check && !memory_check->allows(linear, bytes)) [[unlikely]] {
            memory_fault(linear, bytes, access);
        }
    }
    [[noreturn]] void memory_fault(uint32_t linear, uint32_t bytes, const char* access);
    void schedule_key(Time at, Key key);
    void emit_frame();

    uint8_t port_in(uint16_t port);
    void port_out(uint16_t port, uint8_t value);

    StateReport report() const;

    MachineConfig config;
    BusCosts costs;
    Memory memory;
    std::optional<MemoryCheck> memory_check;  // present in the checking mode
    Pic master{0x08, kMasterImrAtBoot};
    Pic slave{0x70, kSlaveImrAtBoot};
    Pit pit;
    Dma dma;
    Vga vga;
    Keyboard keyboard;
    std::function<void(const Frame&)> frame_sink;
    std::function<void(const AudioChunk&)> audio_sink;
    std::function<void(std::string_view)> text_sink;
    std::function<void(const PortAccess&)> port_sink;
    std::optional<SoundBlaster> sound_blaster;
    HandlerTable handlers;
    ProgramImage image;
    DosArena arena;
    ProgramStateStore program_state;
    std::array<FarPtr, 256> boot_vectors{};
    uint8_t pending_extended_key = 0;  // the scan code DOS returns after an ascii 0

    Time now = 0;
    Time next_check = 0;  // the earliest device event, limit or stop: the bus's slow path
    Time deadline = kNever;
    bool interrupt_flag = true;
    bool irq_ready = false;
    bool stop_requested = false;
    bool running = false;
    bool program_ended = false;
    int nesting = 0;
};

// The machine running a program on this thread (set by Machine::run).
inline constinit thread_local Machine::Impl* t_current_machine = nullptr;

[[noreturn]] void no_machine_running();  // throws std::logic_error

inline Machine::Impl& current_machine() {
    if (!t_current_machine) {
        [[unlikely]] no_machine_running();
    }
    return *t_current_machine;
}

void install_bios(Machine::Impl& machine);  // boot vectors and the BIOS data area

}  // namespace pc
