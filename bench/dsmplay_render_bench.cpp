// dsmplay --render of the intro's 4-channel song, in multiples of real time: the authentic
// render at 22,050 Hz and the high-quality mix at 48,000 Hz stereo, each as the whole process a
// user runs and as the rendering alone inside one process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "hq/hq_mixer.h"
#include "player/mixer.h"
#include "player/offline_render.h"
#include "tools/dsmplay/offline_song.h"
#include "tools/dsmplay/song_end.h"

extern char** environ;

namespace {

const std::string kModule = std::string(SOURCE_DIR) + "/intro/assets/intro_module.dsm";

std::vector<uint8_t> read_module() {
    std::ifstream in(kModule, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

double song_seconds(const std::vector<uint8_t>& module) {
    double seconds = 0;
    run_offline_song(module, 22050, [&] { seconds = double(find_song_end(1).samples) / 22050; });
    return seconds;
}

// Runs dsmplay with `args` (then the output and the module) until the benchmark has its time.
void run_dsmplay(benchmark::State& state, std::vector<const char*> args, double seconds) {
    const std::string out = "/tmp/dsmplay_render_bench.wav";
    std::vector<const char*> argv{DSMPLAY_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-o", out.c_str(), kModule.c_str(), nullptr});
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, DSMPLAY_EXECUTABLE, nullptr, nullptr, const_cast<char**>(argv.data()),
                        environ) != 0) {
            state.SkipWithError("cannot start dsmplay");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dsmplay failed");
            return;
        }
    }
    std::remove(out.c_str());
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DsmplayRenderProcess(benchmark::State& state) {
    run_dsmplay(state, {"--render"}, song_seconds(read_module()));
}

// The high-quality mix of the same song at 48,000 Hz stereo, the whole process.
void BM_DsmplayHqRenderProcess(benchmark::State& state) {
    run_dsmplay(state, {"--render", "--hq"}, song_seconds(read_module()));
}

void BM_RenderInProcess(benchmark::State& state) {
    const auto module = read_module();
    const double seconds = song_seconds(module);
    std::vector<uint8_t> samples(size_t(seconds * 22050));
    run_offline_song(module, 22050, [&] {
        for (auto _ : state) {
            restart_offline_song();
            mix_render(samples);
            benchmark::DoNotOptimize(samples.data());
        }
    });
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One pass of the song at 48,000 Hz stereo through the hq mixer with each kernel.
void BM_HqRenderInProcess(benchmark::State& state) {
    const auto module = read_module();
    const double seconds = song_seconds(module);
    const HqSettings settings{.kernel = HqKernel(state.range(0))};
    std::vector<int16_t> frames(2 * size_t(seconds * settings.rate_hz));
    run_offline_song(module, hq_sequencer_rate_hz(settings.rate_hz), [&] {
        for (auto _ : state) {
            restart_offline_song();
            HqMixer hq(settings);
            hq.render(frames);
            benchmark::DoNotOptimize(frames.data());
        }
    });
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DsmplayRenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DsmplayHqRenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HqRenderInProcess)
    ->Arg(int(HqKernel::kLinear))
    ->Arg(int(HqKernel::kCubic))
    ->Arg(int(HqKernel::kSinc8))
    ->Arg(int(HqKernel::kSinc16))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
