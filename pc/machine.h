// The virtual PC as the front ends and tests see it: build a machine from a configuration,
// attach sinks for what it shows and plays, feed it keys, run a program on it, read its state.
//
//     pc::Machine machine(config);
//     machine.on_frame([&](const pc::Frame& f) { show(f); });
//     machine.schedule_key(pc::from_seconds(5), pc::keys::kSpace);
//     pc::RunResult r = machine.run(intro_main, pc::from_seconds(10));
//     pc::StateReport state = machine.report();
//
// The machine is deterministic: the same configuration, program and keys give the same
// frames, bytes and report. It is single-threaded; sinks are called from inside the program's
// bus accesses, so a front end may pace, poll its window and press keys from a sink.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bus_costs.h"
#include "pc/program.h"
#include "pc/time.h"

namespace pc {

struct SoundBlasterConfig {
    bool present = true;
    uint16_t port = 0x220;      // 210h to 260h
    uint8_t irq = 7;            // 2, 3, 5 or 7
    uint8_t dma = 1;            // 0, 1 or 3
    uint16_t version = 0x0201;  // major in the high byte: 0105h, 0200h, 0201h, 0302h, 0405h
};

// All that real-mode addresses reach: segments up to FFFFh, 1 MiB and 64 KiB.
inline constexpr uint32_t kRealModeMemoryKb = 1088;

struct MachineConfig {
    SoundBlasterConfig sound_blaster;
    // Memory from address 0 up to where DOS's arena ends; what DOS can hand out is this less the
    // system area and the program's image. 640 is a PC's conventional memory. Above 640 the
    // arena runs on over video memory and the upper memory area to the last paragraph a segment
    // reaches (kRealModeMemoryKb), for a program that uses no video memory, as dsmplay's player.
    uint32_t memory_kb = 640;
    uint32_t image_kb = 256;                   // the program's load image from segment 0800h
    int64_t calendar_at_boot = 1'798'761'600;  // seconds since 1970 when switched on (2027-01-01)
    double speed = 1.0;                        // divides every bus cost
    BusCosts costs;
    // The checking mode, for fuzzing and tests: a program access to memory that the run may
    // not use (not the vector table and BIOS data, the screen, the program's image areas or a
    // block DOS handed out) ends the run with a fault that says where.
    bool check_memory = false;
};

// The largest block DOS can allocate on a fresh machine of that configuration, in bytes.
uint32_t largest_dos_block_bytes(const MachineConfig& config);

// A key as the keyboard delivers it: scan code and the character the BIOS stores with it.
struct Key {
    uint8_t scancode = 0;
    uint8_t ascii = 0;
};
namespace keys {
inline constexpr Key kSpace{0x39, ' '};
inline constexpr Key kEnter{0x1C, '\r'};
inline constexpr Key kEscape{0x01, 0x1B};
}  // namespace keys

// What the VGA shows at a vertical retrace.
struct Frame {
    uint64_t number = 0;              // retraces since power-on
    Time time = 0;                    // when the retrace began
    uint8_t mode = 0x03;              // 13h: `pixels` and `dac` are valid; 03h: `text` is valid
    std::span<const uint8_t> pixels;  // 320 x 200 palette indices (mode 13h)
    std::span<const uint8_t> dac;     // 256 x 3 six-bit components
    std::span<const uint8_t> text;    // 80 x 25 x (character, attribute) (mode 03h)
    uint8_t cursor_column = 0, cursor_row = 0;  // text cursor
};

// Bytes the sound card's DSP played, in order. `first` is the time of the first byte; each
// further byte follows one sample period later.
struct AudioChunk {
    std::span<const uint8_t> bytes;
    Time first = 0;
    uint32_t rate_millihertz = 0;  // 1,000,000,000 / (256 - time constant)
};

struct StateReport {
    double virtual_seconds = 0;
    bool program_ended = false;
    uint8_t video_mode = 0x03;
    std::vector<uint8_t> vectors_changed;  // interrupts whose vector differs from the boot value
    uint8_t imr = 0, imr_at_boot = 0;
    uint32_t pit_count = 65536;        // channel 0's reload value, 65536 for count 0
    std::array<bool, 4> dma_masked{};  // channels 0 to 3
    uint32_t blocks_allocated = 0;     // DOS blocks the program still holds
    bool speaker_on = false;
    uint32_t bios_ticks = 0;  // 0040:006C
    uint64_t card_bytes_played = 0;

    std::string to_json() const;
};

// One port access of the program, for tests that check what a driver wrote and read.
struct PortAccess {
    Time time = 0;
    uint16_t port = 0;
    uint8_t value = 0;  // the byte written, or the byte the read returned
    bool is_write = false;
};

struct RunResult {
    bool program_ended = false;  // the program returned to DOS
    Time virtual_time = 0;
    std::string fault;  // non-empty when the program crashed the machine
};

class Machine {
  public:
    explicit Machine(const MachineConfig& config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Runs `program` on this thread until it returns, `limit` virtual time has passed, a sink
    // called request_stop(), or the program faults. Only one run per machine is active at a time.
    RunResult run(const std::function<void()>& program, Time limit = kNever);
    void request_stop();  // ends the run at the next bus access
    Time now() const;

    void press_key(Key key);              // arrives now, through IRQ 1
    void schedule_key(Time at, Key key);  // arrives at `at`

    void on_frame(std::function<void(const Frame&)> sink);
    void on_audio(std::function<void(const AudioChunk&)> sink);
    void on_text_output(std::function<void(std::string_view)> sink);   // DOS standard output
    void on_port_access(std::function<void(const PortAccess&)> sink);  // every IN and OUT

    StateReport report() const;

    // Direct, cost-free access to memory for tests and tools (physical addresses).
    std::span<uint8_t> memory();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pc
