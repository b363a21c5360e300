// What live play costs the host: the intro's song (2:09) played once through each live loop
// with a front end whose clock moves only when the loop waits, so that the song runs flat out
// and the time measured is the CPU the loops need (the machine, the mix, the statuses with
// their meters), without the sleeps: CPU seconds per second of song. And the whole program on
// a terminal, screen and all, in real time.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fstream>
#include <iterator>

#include "playback/live/play.h"
#include "playback/song_check.h"

namespace {

const std::string kIntroModule = std::string(SOURCE_DIR) + "/intro/assets/intro_module.dsm";

class ClockFrontEnd final : public playback::LiveFrontEnd {
  public:
    double host_seconds() override { return clock_; }
    std::optional<double> queued_seconds() override { return std::nullopt; }
    void play(const pc::AudioChunk& chunk, bool) override { bytes_ += chunk.bytes.size(); }
    void play(std::span<const int16_t> frames) override { bytes_ += frames.size(); }
    std::vector<playback::LiveKey> keys() override { return {}; }
    void show(const playback::LiveStatus& status) override { drawn_ += status.channels.size(); }
    void wait(double seconds) override { clock_ += seconds; }

    size_t handled() const { return drawn_ + bytes_; }

  private:
    double clock_ = 0;
    size_t bytes_ = 0;
    size_t drawn_ = 0;  // meters shown
};

template <bool kHq>
void BM_LivePlay(benchmark::State& state) {
    std::ifstream in(kIntroModule, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const hq::Settings settings;
    const uint16_t rate = kHq ? hq::sequencer_rate_hz(settings.rate_hz) : 22050;
    auto song = playback::checked_song(bytes, rate);
    if (!song) {
        state.SkipWithError("the intro's song did not load");
        return;
    }
    const playback::LiveOptions options{
        .file_name = "intro", .module = song->dsm, .mixing_rate_hz = rate, .repeat = 1};
    double seconds = 0;
    for (auto _ : state) {
        ClockFrontEnd front_end;
        const auto played = kHq ? playback::play_hq(options, settings, front_end)
                                : playback::play_on_card(options, front_end);
        if (!played) {
            state.SkipWithError(played.error().message.c_str());
            return;
        }
        seconds += played->seconds;
        benchmark::DoNotOptimize(front_end.handled());
    }
    // Song seconds per CPU second; its inverse is the share of a core live play takes.
    state.counters["song_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// The whole program on a terminal of 100 x 30, as a listener runs it: the intro's song for
// eight seconds of real time through SDL's dummy audio driver, the screen drawn and read off
// the pseudo-terminal, then Ctrl-C. The figure is the program's CPU time (user and system,
// from wait4) over those seconds. DSMPLAY=PATH measures another build of the program.
void BM_LiveProgramOnTerminal(benchmark::State& state) {
    const char* program = std::getenv("DSMPLAY") ? std::getenv("DSMPLAY") : DSMPLAY_EXECUTABLE;
    constexpr double kSeconds = 8;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        int terminal = -1;
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            execl(program, program, kIntroModule.c_str(), nullptr);
            _exit(127);
        }
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::duration<double>(kSeconds);
        char buffer[65536];
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{terminal, POLLIN, 0};
            if (poll(&fd, 1, 20) > 0 && read(terminal, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
        kill(pid, SIGINT);
        int status = 0;
        rusage usage{};
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            pollfd fd{terminal, POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                (void)!read(terminal, buffer, sizeof buffer);
            }
        }
        close(terminal);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 130) {
            state.SkipWithError("the program did not end as Ctrl-C ends it");
            return;
        }
    }
    state.counters["core_percent"] = benchmark::Counter(100 * cpu / wall);
}

BENCHMARK(BM_LiveProgramOnTerminal)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LivePlay<false>)
    ->Name("BM_LivePlayOnCard")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LivePlay<true>)->Name("BM_LivePlayHq")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
