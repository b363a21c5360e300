// The virtual PC's own overhead: port accesses per host second, and a synthetic frame loop's
// virtual seconds per host second with the timer, the card and the keyboard all running.
#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "pc/program.h"

namespace {

constexpr int kAccessesPerRun = 1'000'000;

void BM_PortAccess(benchmark::State& state) {
    pc::Machine machine;
    for (auto _ : state) {
        machine.run([] {
            for (int i = 0; i < kAccessesPerRun; ++i) {
                benchmark::DoNotOptimize(pc::inb(0x3DA));
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kAccessesPerRun);
}
BENCHMARK(BM_PortAccess)->Unit(benchmark::kMillisecond);

void BM_VideoByte(benchmark::State& state) {
    pc::Machine machine;
    for (auto _ : state) {
        machine.run([] {
            for (int i = 0; i < kAccessesPerRun; ++i) {
                pc::poke8({uint16_t(i % 64000), 0xA000}, uint8_t(i));
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kAccessesPerRun);
}
BENCHMARK(BM_VideoByte)->Unit(benchmark::kMillisecond);

constexpr uint16_t kCard = 0x220;
constexpr uint32_t kRing = 0x40000;

void dsp_write(uint8_t value) {
    while (pc::inb(kCard + 0x0C) & 0x80) {
    }
    pc::outb(kCard + 0x0C, value);
}

void card_interrupt() {
    pc::inb(kCard + 0x0E);
    for (int b : {0x48, 0xFF, 0xFF, 0x91}) {
        dsp_write(uint8_t(b));
    }
    pc::outb(0x20, 0x20);
}

void timer_interrupt() {
    pc::outb(0x20, 0x20);
    pc::outb(0x43, 0x36);
    pc::outb(0x40, 0x04);
    pc::outb(0x40, 0x42);
    uint8_t* ring = pc::host_ptr({0, uint16_t(kRing >> 4)}, 1024);
    for (int i = 0; i < 1024; ++i) {
        ring[i] = uint8_t(i);
    }
}

// Streams a ring to the card from a 70 Hz timer, as the intro's music does, while the
// foreground draws: per pass 2,340 video bytes in 13-byte rows, 300 single pixels, a DAC
// entry and a key test, about 3,000 bus accesses.
void frame_loop() {
    pc::bios_set_mode(0x13);
    pc::dos_set_vector(0x08, pc::register_handler(timer_interrupt));
    pc::dos_set_vector(0x0F, pc::register_handler(card_interrupt));
    pc::outb(0x21, 0x78);
    pc::outb(kCard + 6, 1);
    pc::outb(kCard + 6, 0);
    pc::outb(0x0A, 5);
    pc::outb(0x0C, 0);
    pc::outb(0x0B, 0x59);  // channel 1, auto-initialise, memory to card
    pc::outb(0x02, uint8_t(kRing));
    pc::outb(0x02, uint8_t(kRing >> 8));
    pc::outb(0x03, 0xFF);  // 1,024 bytes
    pc::outb(0x03, 0x03);
    pc::outb(0x83, uint8_t(kRing >> 16));
    pc::outb(0x0A, 1);
    for (int b : {0x40, 211, 0xD1, 0x48, 0xFF, 0x03, 0x91}) {
        dsp_write(uint8_t(b));
    }
    uint16_t frame = 0;
    while (!pc::dos_key_waiting()) {
        for (int block = 0; block < 12; ++block) {
            for (int row = 0; row < 15; ++row) {
                for (int x = 0; x < 13; ++x) {
                    pc::poke8({uint16_t((70 + block * 8 + row) * 320 + x), 0xA000},
                              uint8_t(frame + row));  // twelve 13 x 15 blocks
                }
            }
        }
        for (int star = 0; star < 300; ++star) {
            pc::poke8({uint16_t(star * 211 % 64000), 0xA000}, uint8_t(star & 0xFF));
        }
        pc::bios_set_dac(3, uint8_t(frame), 0, 0);
        ++frame;
    }
}

// With the default costs a pass takes about one frame, so the program does a few thousand bus
// accesses per frame; the argument is the speed factor in percent.
void BM_FrameLoop(benchmark::State& state) {
    constexpr double kVirtualSeconds = 10;
    pc::MachineConfig config;
    config.speed = double(state.range(0)) / 100;
    for (auto _ : state) {
        pc::Machine machine(config);
        machine.run(frame_loop, pc::from_seconds(kVirtualSeconds));
        benchmark::DoNotOptimize(machine.report().card_bytes_played);
    }
    state.counters["virtual_s_per_host_s"] = benchmark::Counter(
        double(state.iterations()) * kVirtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
