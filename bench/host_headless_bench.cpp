// How fast the headless front end runs a program, in virtual seconds per host second: the tone
// test program (a million port reads a virtual second in its retrace polls, the marker, the
// card's DMA and interrupts), with and without screenshots being prepared; and the show itself
// with music for two virtual minutes, as `intro --headless --seconds 120` runs it.
#include <benchmark/benchmark.h>

#include <sstream>

#include "host/capture/headless_runner.h"
#include "intro/intro.h"
#include "tests/e2e/tone_program.h"

namespace {

void run_program(benchmark::State& state, void (*program)(), double virtual_seconds,
                 bool with_captures) {
    host::Options options;
    options.seconds = virtual_seconds;
    if (with_captures) {
        options.wav_path = "/dev/null";
        options.screenshots = {{virtual_seconds, "/dev/null"}};
    }
    std::ostringstream text, errors;
    for (auto _ : state) {
        host::RunOutcome outcome = host::run_headless(options, program, text, errors);
        benchmark::DoNotOptimize(outcome.report.card_bytes_played);
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(
        virtual_seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HeadlessToneProgram(benchmark::State& state) {
    run_program(state, tone::tone_program, 10, false);
}
void BM_HeadlessToneProgramWithCaptures(benchmark::State& state) {
    run_program(state, tone::tone_program, 10, true);
}
void BM_HeadlessShow(benchmark::State& state) {
    run_program(state, intro_main, 120, false);
}

BENCHMARK(BM_HeadlessToneProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessToneProgramWithCaptures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessShow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
