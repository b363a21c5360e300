// Host time of gfx_hline (the wipe's 256-pixel line) and of gfx_line, flat and steep.
#include <benchmark/benchmark.h>

#include "bench/gfx_bench_machine.h"
#include "gfx/gfx.h"

namespace {

void BM_HlineWipe(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        for (auto _ : s) {
            gfx_hline(100, 30, 285, 0);
        }
        // Columns 30 to 285, both ends counted, are 285 - 30 + 1 = 256 pixels of one byte each.
        s.SetBytesProcessed(int64_t(s.iterations()) * 256);
    });
}
BENCHMARK(BM_HlineWipe);

void BM_LineFlat(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        for (auto _ : s) {
            // 319 across against 180 down, so x is the longer axis.
            gfx_line(0, 10, 319, 190, 15);
        }
    });
}
BENCHMARK(BM_LineFlat);

void BM_LineSteep(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        for (auto _ : s) {
            // 60 across against 199 down, so y is the longer axis here.
            gfx_line(100, 0, 160, 199, 15);
        }
    });
}
BENCHMARK(BM_LineSteep);

}  // namespace

BENCHMARK_MAIN();
