/*
 * Binds a machine to the thread, runs the program and turns the way it ended into a RunResult; the
 * other methods mostly store a sink or pass a call on. Clock, memory and devices are not reset
 * between runs, while the deadline, interrupt flag and nesting are set afresh. A stop request made
 * before a run is cleared when it starts.
 */
#include "pc/machine.h"

#include <cmath>
#include <stdexcept>

#include "pc/machine_impl.h"

namespace pc {

namespace {

// Settings that the machine could not model without undefined behaviour are refused outright.
const MachineConfig& checked(const MachineConfig& config) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(config.speed > 0) || !std::isfinite(config.speed)) {
        throw std::invalid_argument("machine speed must be a positive number");
    }
    if (config.sound_blaster.dma > 3) {
        throw std::invalid_argument("sound card DMA channel must be 0 to 3");
    }
    if (config.sound_blaster.irq > 7) {
        throw std::invalid_argument("sound card IRQ must be 2 to 7");
    }
    return config;
}

}  // namespace

Machine::Machine(const MachineConfig& config) : impl_(std::make_unique<Impl>(checked(config))) {}
Machine::~Machine() = default;

RunResult Machine::run(const std::function<void()>& program, Time limit) {
    Impl& m = *impl_;
    if (m.running) {
        throw std::logic_error("Machine::run: a program is already running");
    }
    // Binds the machine and its program state to the thread for the run; a run nested in
    // another machine's program gives the outer machine both back when it ends.
    struct Binding {
        Impl& m;
        Impl* outer;
        explicit Binding(Impl& machine) : m(machine), outer(t_current_machine) {
            if (outer) {
                outer->program_state.leave();
            }
            m.program_state.enter();
            m.running = true;
            t_current_machine = &m;
        }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        ~Binding() {
            // This machine's values must be saved before the outer machine's are put back, since
            // both use the same process-wide structs. As a destructor it also runs when an
            // exception leaves the run.
            m.program_state.leave();
            if (outer) {
                outer->program_state.enter();
            }
            t_current_machine = outer;
            m.running = false;
        }
    } binding(m);

    // The limit counts from the present clock: 10 seconds on a machine at 5 stops at 15. Comparing
    // with the remainder keeps the sum from overflowing when the limit is kNever.
    m.deadline = limit >= kNever - m.now ? kNever : m.now + limit;
    m.interrupt_flag = true;
    m.nesting = 0;
    m.stop_requested = false;
    m.program_ended = false;
    m.next_check = m.now;  // the first access catches the devices up
    RunResult result;
    try {
        program();
        m.program_ended = true;
    } catch (const RunEnd& end) {
        // Empty for a limit or stop, so only program_ended, still false, tells such a run from a
        // finished one.
        result.fault = end.fault;
    } catch (const std::exception& error) {
        result.fault = std::string("the program failed: ") + error.what();
    }
    // Reached after a normal end, a RunEnd or a std::exception alike, and while the machine is
    // still bound.
    if (m.sound_blaster) {
        m.sound_blaster->flush_audio();
    }
    result.program_ended = m.program_ended;
    result.virtual_time = m.now;
    return result;
}

void Machine::request_stop() {
    impl_->stop_requested = true;
    // The bus takes its slow path only once the clock reaches next_check; zero makes the very next
    // access do so instead of waiting for a device event.
    impl_->next_check = 0;
}

Time Machine::now() const {
    return impl_->now;
}

void Machine::press_key(Key key) {
    impl_->schedule_key(impl_->now, key);
}
void Machine::schedule_key(Time at, Key key) {
    impl_->schedule_key(at, key);
}

void Machine::on_frame(std::function<void(const Frame&)> sink) {
    impl_->frame_sink = std::move(sink);
}
void Machine::on_audio(std::function<void(const AudioChunk&)> sink) {
    impl_->audio_sink = std::move(sink);
}
void Machine::on_text_output(std::function<void(std::string_view)> sink) {
    impl_->text_sink = std::move(sink);
}

void Machine::on_port_access(std::function<void(const PortAccess&)> sink) {
    impl_->port_sink = std::move(sink);
}

StateReport Machine::report() const {
    return impl_->report();
}

std::span<uint8_t> Machine::memory() {
    return {impl_->memory.data(), kMemoryBytes};
}

}  // namespace pc
