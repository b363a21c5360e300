// How fast the headless front end runs a program: virtual seconds per host second for the
// tone test program (a few thousand bus accesses per frame: the retrace polls, the marker,
// the card's DMA and interrupts), with and without screenshots being prepared.
#include <benchmark/benchmark.h>

#include <sstream>

#include "host/headless_runner.h"
#include "tests/e2e/tone_program.h"

namespace {

void run_tone_program(benchmark::State& state, bool with_captures) {
    constexpr double kVirtualSeconds = 10;
    host::Options options;
    options.seconds = kVirtualSeconds;
    if (with_captures) {
        options.wav_path = "/dev/null";
        options.screenshots = {{kVirtualSeconds, "/dev/null"}};
    }
    std::ostringstream text, errors;
    for (auto _ : state) {
        host::RunOutcome outcome = host::run_headless(options, tone::tone_program, text, errors);
        benchmark::DoNotOptimize(outcome.report.card_bytes_played);
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(
        kVirtualSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HeadlessToneProgram(benchmark::State& state) {
    run_tone_program(state, false);
}
void BM_HeadlessToneProgramWithCaptures(benchmark::State& state) {
    run_tone_program(state, true);
}

BENCHMARK(BM_HeadlessToneProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessToneProgramWithCaptures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
