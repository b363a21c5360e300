// dsmplay over a collection in one run, process start to exit, in files per second: --info
// --json and --render to /dev/null of 1,000 MOD modules made in code (4 to 16 channels, 2 to 9
// patterns, 3 to 8 samples), one file at a time (-j 1) and on every processor (the default);
// and --info --json of a collection twice as large, whose songs are twice as long, for how the
// cost grows with the collection's total size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/import/mod_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Collection {
    std::string folder;
    size_t files = 0;
    uint64_t bytes = 0;
};

// A song of `channels` channels and `patterns` patterns with notes on every fourth row of
// every channel, made from `seed`.
std::vector<uint8_t> song(int channels, int patterns, int samples, uint32_t seed) {
    test_mod::ModBuilder b;
    b.channels = channels;
    b.tag = channels == 4 ? "M.K." : std::to_string(channels) + (channels < 10 ? "CHN" : "CH");
    b.title = "song " + std::to_string(seed);
    b.orders.clear();
    for (int p = 0; p < patterns; ++p) {
        b.orders.push_back(uint8_t(p));
    }
    for (int s = 0; s < samples; ++s) {
        b.samples.push_back({.data = test_mod::ramp(size_t(800 + 600 * ((seed + s) % 7))),
                             .loop_start_words = uint16_t(s % 2 ? 100 : 0),
                             .loop_length_words = uint16_t(s % 2 ? 200 : 1),
                             .name = "sample " + std::to_string(s)});
    }
    static constexpr uint16_t kPeriods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508,
                                            480, 453, 428, 404, 381, 360, 339, 320, 302, 285};
    for (int p = 0; p < patterns; ++p) {
        for (int row = 0; row < 64; row += 4) {
            for (int c = 0; c < channels; ++c) {
                const uint32_t n = seed * 31 + uint32_t(p * 64 + row) * 7 + uint32_t(c) * 3;
                b.cell(p, row, c,
                       {.period = kPeriods[n % 20],
                        .sample = uint8_t(1 + n % uint32_t(samples)),
                        .command = uint8_t(n % 5 == 0 ? 0xC : 0),
                        .param = uint8_t(n % 5 == 0 ? 20 + n % 40 : 0)});
            }
        }
    }
    return b.build();
}

// `count` songs in `folder`, made once per run of the benchmark program; `scale` lengthens
// every song by that many times its patterns.
Collection make_collection(const std::string& folder, size_t count, int scale) {
    Collection made{folder, count, 0};
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (size_t i = 0; i < count; ++i) {
        const int channels = 4 + int(i % 13);
        const std::vector<uint8_t> bytes =
            song(channels, scale * (2 + int(i % 8)), 3 + int(i % 6), uint32_t(i));
        char name[32];
        std::snprintf(name, sizeof name, "/%05zu.mod", i);
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        made.bytes += bytes.size();
    }
    return made;
}

const Collection& thousand() {
    static const Collection c = make_collection("/tmp/dsmplay_batch_bench_1000", 1000, 1);
    return c;
}

const Collection& twice_as_large() {
    static const Collection c = make_collection("/tmp/dsmplay_batch_bench_2000", 1000, 2);
    return c;
}

// Runs the program with `args`, its standard output to /dev/null; false unless it exits 0.
bool run_dsmplay(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>(DSMPLAY_EXECUTABLE)};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started =
        posix_spawn(&pid, DSMPLAY_EXECUTABLE, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// state.range(0): files at a time, 0 for the default.
void run_batch(benchmark::State& state, const Collection& collection,
               std::vector<std::string> args) {
    if (state.range(0) != 0) {
        args.insert(args.begin(), {"-j", std::to_string(state.range(0))});
    }
    args.push_back(collection.folder);
    for (auto _ : state) {
        if (!run_dsmplay(args)) {
            state.SkipWithError("dsmplay failed");
            return;
        }
    }
    state.SetLabel(std::to_string(collection.files) + " files, " +
                   std::to_string(collection.bytes / 1000) + " kB");
    state.counters["files_per_s"] =
        benchmark::Counter(double(collection.files), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_per_s"] = benchmark::Counter(double(collection.bytes) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BatchInfoJson(benchmark::State& state) {
    run_batch(state, thousand(), {"--info", "--json"});
}

void BM_BatchInfoJsonTwiceAsLarge(benchmark::State& state) {
    run_batch(state, twice_as_large(), {"--info", "--json"});
}

void BM_BatchRenderToDevNull(benchmark::State& state) {
    run_batch(state, thousand(), {"--render", "-q", "-o", "/dev/null"});
}

BENCHMARK(BM_BatchInfoJson)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchInfoJsonTwiceAsLarge)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BatchRenderToDevNull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
