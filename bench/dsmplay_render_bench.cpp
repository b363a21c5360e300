// dsmplay as a user runs it, process start to exit: --render of a 300-second 4-channel song at
// 22,050 Hz (the intro's song with its order list played about two and a third times), and
// --info of the same song, and --render --hq (48,000 Hz stereo) into each format's file; and the
// rendering alone inside one process, authentic and hq with each kernel, and each format's
// encoding alone, in multiples of real time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/output/sound_file.h"
#include "hq/hq_mixer.h"
#include "playback/offline_song.h"
#include "playback/parallel_mix.h"
#include "playback/song_end.h"
#include "playback/song_render.h"
#include "player/mixer.h"
#include "player/module_format.h"
#include "player/offline_render.h"

extern char** environ;

namespace {

const std::string kIntroModule = std::string(SOURCE_DIR) + "/intro/assets/intro_module.dsm";
const std::string kLongModule = "/tmp/dsmplay_render_bench.dsm";
constexpr uint8_t kLongOrders = 39;
constexpr size_t kParallelChunk = size_t{1}
                                  << 20;  // 39 entries of the intro's song last about 300 s

// The intro's module with the entries before its last one repeated to 38, then the last one,
// whose pattern ends the song by a jump back to the first entry; written for every benchmark.
std::vector<uint8_t> long_module() {
    std::ifstream in(kIntroModule, std::ios::binary);
    std::vector<uint8_t> module{std::istreambuf_iterator<char>(in), {}};
    const uint8_t orders = module[kDsmSongLength];
    const uint8_t last = module[kDsmOrderList + orders - 1];
    for (uint8_t i = 0; i < kLongOrders - 1; ++i) {
        module[kDsmOrderList + i] = module[kDsmOrderList + i % (orders - 1)];
    }
    module[kDsmOrderList + kLongOrders - 1] = last;
    module[kDsmSongLength] = kLongOrders;
    std::ofstream(kLongModule, std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    return module;
}

double song_seconds(const std::vector<uint8_t>& module) {
    double seconds = 0;  // stays 0 when the module does not play, and the benchmarks skip
    const auto ran = playback::run_offline_song(
        module, 22050, [&] { seconds = double(playback::find_song_end(1).samples) / 22050; });
    return ran ? seconds : 0;
}

// Runs the program with `args` and waits for it; false if it did not exit with status 0.
bool run_dsmplay(std::vector<const char*> args) {
    args.insert(args.begin(), DSMPLAY_EXECUTABLE);
    args.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&pid, DSMPLAY_EXECUTABLE, &actions, nullptr,
                                     const_cast<char**>(args.data()), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void BM_DsmplayRenderProcess(benchmark::State& state) {
    const double seconds = song_seconds(long_module());
    const std::string out = "/tmp/dsmplay_render_bench.wav";
    for (auto _ : state) {
        if (!run_dsmplay({"--render", "-o", out.c_str(), kLongModule.c_str()})) {
            state.SkipWithError("dsmplay --render failed");
            return;
        }
    }
    std::remove(out.c_str());
    state.SetLabel(std::to_string(int(seconds)) + " s of song");
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The high-quality mix of the same song, 48,000 Hz stereo.
void BM_DsmplayHqRenderProcess(benchmark::State& state) {
    const double seconds = song_seconds(long_module());
    const std::string out = "/tmp/dsmplay_render_bench.wav";
    for (auto _ : state) {
        if (!run_dsmplay({"--render", "--hq", "-o", out.c_str(), kLongModule.c_str()})) {
            state.SkipWithError("dsmplay --render --hq failed");
            return;
        }
    }
    std::remove(out.c_str());
    state.SetLabel(std::to_string(int(seconds)) + " s of song");
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DsmplayInfoProcess(benchmark::State& state) {
    long_module();
    for (auto _ : state) {
        if (!run_dsmplay({"--info", kLongModule.c_str()})) {
            state.SkipWithError("dsmplay --info failed");
            return;
        }
    }
}

void BM_RenderInProcess(benchmark::State& state) {
    const auto module = long_module();
    const double seconds = song_seconds(module);
    std::vector<uint8_t> samples(size_t(seconds * 22050));
    const auto ran = playback::run_offline_song(module, 22050, [&] {
        for (auto _ : state) {
            restart_offline_song();
            mix_render(samples);
            benchmark::DoNotOptimize(samples.data());
        }
    });
    if (!ran) {
        state.SkipWithError(ran.error().message.c_str());
        return;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same through the sequencer's notes mixed on state.range(0) threads, in chunks of 2^20
// samples as dsmplay takes them; and the noting alone (range 0).
void BM_ParallelRenderInProcess(benchmark::State& state) {
    const auto module = long_module();
    const double seconds = song_seconds(module);
    std::vector<uint8_t> samples(size_t(seconds * 22050));
    const auto threads = unsigned(state.range(0));
    const auto ran = playback::run_offline_song(module, 22050, [&] {
        MixNotes notes;
        playback::ParallelMix parallel(std::max(threads, 1u));
        for (auto _ : state) {
            restart_offline_song();
            for (size_t at = 0; at < samples.size(); at += kParallelChunk) {
                const auto part = std::span(samples).subspan(at).first(
                    std::min(kParallelChunk, samples.size() - at));
                if (threads == 0) {
                    notes.stretches.clear();
                    notes.channels.clear();
                    notes.samples.clear();
                    mix_note(part.size(), notes);
                } else {
                    parallel.render(part);
                }
            }
            benchmark::DoNotOptimize(samples.data());
        }
    });
    if (!ran) {
        state.SkipWithError(ran.error().message.c_str());
        return;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same song at 48,000 Hz stereo through the hq mixer with each kernel.
void BM_HqRenderInProcess(benchmark::State& state) {
    const auto module = long_module();
    const double seconds = song_seconds(module);
    const hq::Settings settings{.kernel = hq::Kernel(state.range(0))};
    state.SetLabel(std::string(hq::kernel_name(settings.kernel)));
    std::vector<int16_t> frames(2 * size_t(seconds * settings.rate_hz));
    const auto ran =
        playback::run_offline_song(module, hq::sequencer_rate_hz(settings.rate_hz), [&] {
            for (auto _ : state) {
                restart_offline_song();
                hq::Mixer hq(settings);
                hq.render(frames);
                benchmark::DoNotOptimize(frames.data());
            }
        });
    if (!ran) {
        state.SkipWithError(ran.error().message.c_str());
        return;
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The high-quality mix of the same song as a user runs it into a file named for each format
// (WAV, FLAC, Ogg Vorbis, Opus), state.range(1) bits.
void BM_DsmplayHqFileProcess(benchmark::State& state) {
    const double seconds = song_seconds(long_module());
    const auto format = host::SoundFormat(state.range(0));
    const std::string bits = std::to_string(state.range(1));
    const std::string out =
        std::string("/tmp/dsmplay_render_bench") + host::sound_format_extension(format);
    const bool lossy =
        format == host::SoundFormat::kOggVorbis || format == host::SoundFormat::kOpus;
    std::vector<const char*> args{"--render", "--hq", "-o", out.c_str(), kLongModule.c_str()};
    if (!lossy) {
        args.insert(args.end(), {"--bits", bits.c_str()});
    }
    for (auto _ : state) {
        if (!run_dsmplay(args)) {
            state.SkipWithError("dsmplay --render --hq failed");
            return;
        }
    }
    std::remove(out.c_str());
    state.SetLabel(std::string(host::sound_format_title(format)) +
                   (lossy ? "" : ", " + bits + " bits"));
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The encoding alone: the same song's hq mix, made once beforehand, given to libsndfile through
// a SoundFile in dsmplay's chunks, onto /dev/null.
void BM_SoundFileEncode(benchmark::State& state) {
    const auto module = long_module();
    const double seconds = song_seconds(module);
    const auto format = host::SoundFormat(state.range(0));
    const playback::HqSamples samples{.bits = uint16_t(state.range(1))};
    std::vector<uint8_t> bytes;
    host::WavFormat layout;
    const auto ran = playback::run_offline_song(module, hq::sequencer_rate_hz(48000), [&] {
        const uint64_t frames = playback::song_frames(1, true, 48000);
        playback::SongRender render(hq::Settings{}, 48000, 1, samples);
        layout = render.format();
        const std::span<const uint8_t> all = render.next(size_t(frames));
        bytes.assign(all.begin(), all.end());
    });
    if (!ran) {
        state.SkipWithError(ran.error().message.c_str());
        return;
    }
    const size_t chunk = size_t{64} * 1024 * layout.channels * (layout.bits_per_sample / 8u);
    for (auto _ : state) {
        host::SoundFile file("/dev/null", format, layout, {});
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            file.write(std::span(bytes).subspan(at, std::min(chunk, bytes.size() - at)));
        }
        if (!file.finish()) {
            state.SkipWithError("the encoding failed");
            return;
        }
    }
    state.SetLabel(host::sound_format_title(format));
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DsmplayRenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DsmplayHqRenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DsmplayInfoProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelRenderInProcess)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HqRenderInProcess)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const hq::Kernel kernel : hq::kKernels) {
            b->Arg(int(kernel));
        }
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DsmplayHqFileProcess)
    ->Args({int(host::SoundFormat::kWav), 16})
    ->Args({int(host::SoundFormat::kFlac), 16})
    ->Args({int(host::SoundFormat::kFlac), 24})
    ->Args({int(host::SoundFormat::kOggVorbis), 16})
    ->Args({int(host::SoundFormat::kOpus), 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SoundFileEncode)
    ->Args({int(host::SoundFormat::kFlac), 16})
    ->Args({int(host::SoundFormat::kFlac), 24})
    ->Args({int(host::SoundFormat::kOggVorbis), 16})
    ->Args({int(host::SoundFormat::kOpus), 16})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
