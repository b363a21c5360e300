// Host time of the show: one pass of the frame loop on the started-up screen, and a whole
// headless run of 60 virtual seconds (the goal is well under a second of host time).
#include <benchmark/benchmark.h>

#include "intro/frame_loop.h"
#include "intro/intro.h"
#include "pc/machine.h"

namespace {

void BM_FramePass(benchmark::State& state) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    pc::Machine machine(config);
    // The show up to its loop: a key during the pauses ends it right after the start-up.
    machine.schedule_key(pc::from_seconds(0.1), pc::keys::kSpace);
    machine.run(intro_main);
    machine.run([&] {
        for (auto _ : state) {
            intro_frame_pass();
        }
    });
}
BENCHMARK(BM_FramePass);

void BM_SixtyVirtualSeconds(benchmark::State& state) {
    for (auto _ : state) {
        pc::Machine machine;
        machine.schedule_key(pc::from_seconds(60), pc::keys::kSpace);
        const pc::RunResult result = machine.run(intro_main);
        benchmark::DoNotOptimize(result.virtual_time);
    }
}
BENCHMARK(BM_SixtyVirtualSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
