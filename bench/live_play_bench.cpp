// What live play costs the host: the intro's song (2:09) played once through each live loop
// with a front end whose clock moves only when the loop waits, so that the song runs flat out
// and the time measured is the CPU live play needs, without the sleeps. The figure that counts
// is the share of a core: CPU seconds per second of song. `show` draws what the terminal
// player draws: the whole screen at 100 x 30, with its escape sequences.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "playback/live/play.h"
#include "playback/song_check.h"
#include "playback/song_info.h"
#include "tools/dsmplay/live/screen.h"

namespace {

const std::string kIntroModule = std::string(SOURCE_DIR) + "/intro/assets/intro_module.dsm";

class ClockFrontEnd final : public playback::LiveFrontEnd {
  public:
    explicit ClockFrontEnd(const playback::SongInfo& info) { state_.info = &info; }

    double host_seconds() override { return clock_; }
    std::optional<double> queued_seconds() override { return std::nullopt; }
    void play(const pc::AudioChunk& chunk, bool) override { bytes_ += chunk.bytes.size(); }
    void play(std::span<const int16_t> frames) override { bytes_ += frames.size(); }
    std::vector<playback::LiveKey> keys() override { return {}; }
    void show(const playback::LiveStatus& status) override {
        state_.status = &status;
        dsmplay::Canvas canvas(100, 30);
        dsmplay::draw_screen(state_, canvas);
        drawn_ += canvas.render(true).size();
    }
    void wait(double seconds) override { clock_ += seconds; }

    size_t drawn() const { return drawn_ + bytes_; }

  private:
    dsmplay::ScreenState state_;
    double clock_ = 0;
    size_t bytes_ = 0;
    size_t drawn_ = 0;
};

template <bool kHq>
void BM_LivePlay(benchmark::State& state) {
    std::ifstream in(kIntroModule, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const hq::Settings settings;
    const uint16_t rate = kHq ? hq::sequencer_rate_hz(settings.rate_hz) : 22050;
    auto song = playback::checked_song(bytes, rate);
    auto info = song ? playback::read_song_info(*song, rate, 1) : song.error();
    if (!info) {
        state.SkipWithError("the intro's song did not load");
        return;
    }
    const playback::LiveOptions options{
        .file_name = "intro", .module = song->dsm, .mixing_rate_hz = rate, .repeat = 1};
    double seconds = 0;
    for (auto _ : state) {
        ClockFrontEnd front_end(*info);
        const auto played = kHq ? playback::play_hq(options, settings, front_end)
                                : playback::play_on_card(options, front_end);
        if (!played) {
            state.SkipWithError(played.error().message.c_str());
            return;
        }
        seconds += played->seconds;
        benchmark::DoNotOptimize(front_end.drawn());
    }
    // Song seconds per CPU second; its inverse is the share of a core live play takes.
    state.counters["song_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// One draw of the screen at 100 x 30 with the pattern view, as `show` makes ten times a second.
void BM_DrawScreen(benchmark::State& state) {
    std::ifstream in(kIntroModule, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto song = playback::checked_song(bytes, 22050);
    auto info = song ? playback::read_song_info(*song, 22050, 1) : song.error();
    if (!info) {
        state.SkipWithError("the intro's song did not load");
        return;
    }
    playback::LiveStatus status;
    status.module_row = 30;
    status.channels.assign(4, {.level = 0.7f});
    const dsmplay::ScreenState screen{
        .info = &*info, .status = &status, .name = "intro.dsm", .unicode = true};
    for (auto _ : state) {
        dsmplay::Canvas canvas(100, 30);
        dsmplay::draw_screen(screen, canvas);
        benchmark::DoNotOptimize(canvas.render(true));
    }
}

BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LivePlay<false>)
    ->Name("BM_LivePlayOnCard")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LivePlay<true>)->Name("BM_LivePlayHq")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
