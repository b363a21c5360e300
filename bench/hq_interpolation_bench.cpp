// The hq mix's innermost loop alone: one voice's run of 1,022 frames (a block of the mix at
// 48,000 Hz) read through each kernel and added to both sides, by the portable variant and, where
// the processor has it, the AVX2 one; in frames per second. The source is noise, the step that of
// a note a little above C-3 at 48,000 Hz, the gains steady as between ramps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hq/interpolation.h"
#include "hq/kernel.h"

namespace {

constexpr int kFrames = 1022;
constexpr uint64_t kStep = 0x3A2E'8BA3;  // 0.227 source samples per frame

void BM_InterpolateAndAdd(benchmark::State& state) {
    const auto kernel = hq::Kernel(state.range(0));
    const bool avx2 = state.range(1) != 0;
    const hq::KernelTable& table = hq::kernel_table(kernel);
    const hq::KernelRows rows{table.row(0), table.taps(), table.phase_bits(), table.interpolates()};
    std::vector<float> source(kFrames + 2 * size_t(hq::kMaxTaps));
    uint32_t noise = 1;
    for (float& v : source) {
        noise = noise * 1103515245u + 12345u;
        v = float(int32_t(noise) >> 8) / float(1 << 23);
    }
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    const hq::RunGains gains{.left = 0.5f, .right = 0.25f};
    state.SetLabel(std::string(hq::kernel_name(kernel)) + (avx2 ? " avx2" : " portable"));
    for (auto _ : state) {
        uint64_t position = uint64_t(hq::kMaxTaps) << 32;
#ifdef HQ_HAS_AVX2_VARIANT
        if (avx2) {
            hq::interpolate_and_add_avx2(source.data(), position, kStep, rows, left.data(),
                                         right.data(), kFrames, gains);
        }
#endif
        if (!avx2) {
            hq::interpolate_and_add_portable(source.data(), position, kStep, rows, left.data(),
                                             right.data(), kFrames, gains);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

BENCHMARK(BM_InterpolateAndAdd)->Apply([](benchmark::internal::Benchmark* b) {
    for (const hq::Kernel kernel : hq::kKernels) {
        b->Args({int(kernel), 0});
#ifdef HQ_HAS_AVX2_VARIANT
        if (__builtin_cpu_supports("avx2") != 0) {
            b->Args({int(kernel), 1});
        }
#endif
    }
});

}  // namespace
BENCHMARK_MAIN();
