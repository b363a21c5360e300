// The live loops with a front end of our own: a host clock that moves only when the loop waits,
// a sound output whose queue the test decides, keys at given times, and a record of what the
// loops did. The song is short so that the loops run to their end in a blink.
#include "playback/live/play.h"

#include <gtest/gtest.h>

#include <functional>

#include "playback/live/session.h"
#include "playback/messages.h"
#include "playback/offline_song.h"
#include "tests/player/module_builder.h"

using namespace test_module;

namespace playback {
namespace {

constexpr uint32_t kHqRateHz = 48000;
// One pattern of 64 rows at speed 1 and tempo 255: 64 ticks of 470 frames at 48,000 Hz.
constexpr uint64_t kPassFrames = uint64_t{64} * 470;
constexpr double kPassSeconds = double(kPassFrames) / kHqRateHz;
constexpr size_t kChunkFrames = kHqRateHz / 200;

struct Played {
    double at_seconds;      // on the host's clock
    double queued_seconds;  // what the output held before
    size_t frames;
};

class FakeFrontEnd final : public LiveFrontEnd {
  public:
    // The output's queue, from what was made and the clock; none: no output.
    std::function<std::optional<double>(double made_seconds, double now)> output = nullptr;
    std::function<std::vector<LiveKey>(double now)> keys_at = nullptr;

    double clock = 0;
    uint64_t made_frames = 0;
    uint64_t card_bytes = 0;
    double card_seconds = 0;  // of the card's bytes, at their rate
    int waits = 0;
    std::vector<Played> played;
    std::vector<Played> card_played;  // each chunk of the card's bytes, `frames` its bytes
    std::vector<int16_t> hq_frames;   // all that hq play handed over, interleaved
    std::vector<LiveStatus> shown;
    std::vector<bool> pauses;  // what pause() was told, in order

    double host_seconds() override { return clock; }
    std::optional<double> queued_seconds() override {
        return output ? output(double(made_frames) / kHqRateHz, clock) : std::nullopt;
    }
    void play(const pc::AudioChunk& chunk, bool speaker_on) override {
        card_played.push_back({clock, queued_seconds().value_or(0), chunk.bytes.size()});
        card_bytes += speaker_on ? chunk.bytes.size() : 0;
        card_seconds += double(chunk.bytes.size()) * 1000 / chunk.rate_millihertz;
    }
    void play(std::span<const int16_t> frames) override {
        hq_frames.insert(hq_frames.end(), frames.begin(), frames.end());
        const double ahead = double(made_frames) / kHqRateHz - clock;
        played.push_back({clock, queued_seconds().value_or(ahead), frames.size() / 2});
        made_frames += frames.size() / 2;
    }
    std::vector<LiveKey> keys() override {
        return keys_at ? keys_at(clock) : std::vector<LiveKey>{};
    }
    void show(const LiveStatus& status) override { shown.push_back(status); }
    void pause(bool paused) override { pauses.push_back(paused); }
    void wait(double seconds) override {
        clock += seconds;
        ++waits;
    }
};

LiveOptions options_for(const std::vector<uint8_t>& module, std::optional<int> repeat) {
    return {.file_name = "short.dsm",
            .module = module,
            .mixing_rate_hz = hq::sequencer_rate_hz(kHqRateHz),
            .repeat = repeat};
}

TEST(HqLivePlay, FillsSixtyMillisecondsAheadThenAChunkWheneverTheQueueFallsBelow) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;  // no output: the host's clock paces
    const auto heard = play_hq(options_for(module, 1), {.rate_hz = kHqRateHz}, front_end);
    ASSERT_TRUE(heard) << heard.error().message;

    // Twelve chunks at once, then one whenever less than 60 ms is left to play.
    ASSERT_GT(front_end.played.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(front_end.played[i].at_seconds, 0.0) << i;
    }
    for (const Played& chunk : front_end.played) {
        EXPECT_LT(chunk.queued_seconds, 0.060 + 1e-9);
    }
    for (size_t i = 12; i < front_end.played.size(); ++i) {
        EXPECT_GT(front_end.played[i].queued_seconds, 0.060 - 0.002 - 1e-9) << i;  // never dry
    }
    // The pass exactly, its last chunk cut to fit, and the end once all of it was heard.
    EXPECT_EQ(front_end.made_frames, kPassFrames);
    EXPECT_EQ(front_end.played.back().frames, kPassFrames % kChunkFrames);
    EXPECT_GE(front_end.clock, kPassSeconds);
    EXPECT_GE(heard->seconds, kPassSeconds);
    EXPECT_LT(heard->seconds, kPassSeconds + 0.002 + 1e-9);
    EXPECT_EQ(played_message("short.dsm", heard->seconds), "short.dsm: played 0.6 s");

    // A status every tenth of a second of what was heard, from the start.
    ASSERT_EQ(front_end.shown.size(), 7u);
    EXPECT_EQ(front_end.shown.front().seconds, 0.0);
    for (size_t i = 1; i < front_end.shown.size(); ++i) {
        EXPECT_GE(front_end.shown[i].seconds, front_end.shown[i - 1].seconds + 0.1) << i;
    }
}

TEST(HqLivePlay, ASongThatAnotherFollowsEndsOnceItsLastFrameIsMade) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    LiveOptions options = options_for(module, 1);
    options.followed = true;
    const auto heard = play_hq(options, {.rate_hz = kHqRateHz}, front_end);
    ASSERT_TRUE(heard) << heard.error().message;
    EXPECT_EQ(front_end.made_frames, kPassFrames);
    EXPECT_EQ(heard->end, LiveEnd::kPlayed);
    // What is queued then (the 60 ms kept ahead, and at most one 5 ms chunk more) plays on
    // while the next song starts.
    EXPECT_GT(front_end.clock, kPassSeconds - 0.065 - 1e-9);
    EXPECT_LT(front_end.clock, kPassSeconds - 0.050);
}

// The last 5 ms of a song that another follows fall to silence, so that the next one does not
// come after a level cut off in the middle; before them, the sound is the song's own.
TEST(HqLivePlay, ASongThatAnotherFollowsFadesOutItsLastFiveMilliseconds) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd alone;
    ASSERT_TRUE(play_hq(options_for(module, 1), {.rate_hz = kHqRateHz}, alone));
    FakeFrontEnd followed;
    LiveOptions options = options_for(module, 1);
    options.followed = true;
    ASSERT_TRUE(play_hq(options, {.rate_hz = kHqRateHz}, followed));
    const std::vector<int16_t>& own = alone.hq_frames;
    const std::vector<int16_t>& faded = followed.hq_frames;
    ASSERT_EQ(faded.size(), own.size());
    constexpr size_t kFade = 2 * kChunkFrames;  // 240 frames, left and right
    const size_t tail = own.size() - kFade;
    EXPECT_TRUE(std::equal(own.begin(), own.begin() + std::ptrdiff_t(tail), faded.begin()));
    int loudest = 0;
    for (size_t i = tail; i < own.size(); ++i) {
        const size_t frames_left = own.size() / 2 - i / 2;
        const double gain = double(frames_left) / kChunkFrames;
        EXPECT_NEAR(faded[i], own[i] * gain, 0.5) << i;
        loudest = std::max(loudest, std::abs(int(own[i])));
    }
    EXPECT_GT(loudest, 1000);  // the song still sounds there: the fade is heard
    EXPECT_LE(std::abs(int(faded.back())), loudest / 200 + 1);
}

TEST(HqLivePlay, AnOutputsQueuePacesInsteadOfTheClock) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    // An output that plays at half the speed the clock says.
    front_end.output = [](double made, double now) { return std::max(0.0, made - now / 2); };
    const auto heard = play_hq(options_for(module, 1), {.rate_hz = kHqRateHz}, front_end);
    ASSERT_TRUE(heard) << heard.error().message;
    EXPECT_EQ(front_end.made_frames, kPassFrames);
    EXPECT_GE(front_end.clock, 2 * kPassSeconds);
    EXPECT_LT(front_end.clock, 2 * kPassSeconds + 0.01);
}

TEST(HqLivePlay, KeysActBetweenChunksAndQuitEndsThePlay) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    bool slowed = false;
    front_end.keys_at = [&](double now) -> std::vector<LiveKey> {
        if (now >= 0.3) {
            return {LiveKey::kQuit};
        }
        if (now >= 0.2 && !slowed) {
            slowed = true;
            return {LiveKey::kTempoDown};
        }
        return {};
    };
    const auto heard =
        play_hq(options_for(module, std::nullopt), {.rate_hz = kHqRateHz}, front_end);
    ASSERT_TRUE(heard) << heard.error().message;
    EXPECT_GE(heard->seconds, 0.3);
    EXPECT_LT(heard->seconds, 0.31);
    ASSERT_FALSE(front_end.shown.empty());
    EXPECT_EQ(front_end.shown.front().tempo, 255);
    EXPECT_EQ(front_end.shown.back().tempo, 250);
    EXPECT_LT(front_end.made_frames, kPassFrames);
}

TEST(CardLivePlay, PacesTheMachineByTheClockAndPlaysTheRepeats) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    const LiveOptions options{.file_name = "short.dsm", .module = module, .repeat = 2};
    const auto heard = play_on_card(options, front_end);
    ASSERT_TRUE(heard) << heard.error().message;
    // Two passes of 13,824 samples at the card's 22,222 Hz: the song's time is its sound's, and
    // the card's test sounds and silent ring before it run at once.
    constexpr double kCardSeconds = 2 * 13824 / 22222.0;
    EXPECT_NEAR(heard->seconds, kCardSeconds, 0.03);
    EXPECT_EQ(played_message("short.dsm", heard->seconds), "short.dsm: played 1.3 s");
    // The front end got the song's bytes alone: none of the silent ring before it, none after.
    EXPECT_EQ(front_end.card_bytes, uint64_t{2} * 13824);
    EXPECT_EQ(heard->end, LiveEnd::kPlayed);
    // The first status stands at the song's first order entry and row.
    ASSERT_FALSE(front_end.shown.empty());
    EXPECT_EQ(front_end.shown.front().order, 0);
    EXPECT_EQ(front_end.shown.front().song_length, 1);
    EXPECT_EQ(front_end.shown.front().row, 0);
    // The virtual clock kept to the host's: what the loop waited is what the song lasted.
    EXPECT_NEAR(front_end.clock, heard->seconds, 0.03);
    // A status about every tenth of a second: seven frames at 70 a second.
    EXPECT_NEAR(double(front_end.shown.size()), kCardSeconds * 10, 1.5);
}

// Two songs one after the other on one output, as a playlist plays them: the second one's
// sound comes while the output still holds the first one's, so it never runs dry between.
TEST(CardLivePlay, TheNextSongFollowsBeforeTheOutputRunsDry) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    // An output that plays the card's bytes at their rate from the first one on.
    front_end.output = [&front_end](double, double now) {
        const std::vector<Played>& chunks = front_end.card_played;
        return chunks.empty()
                   ? 0.0
                   : std::max(0.0, front_end.card_seconds - (now - chunks.front().at_seconds));
    };
    const LiveOptions options{
        .file_name = "short.dsm", .module = module, .repeat = 1, .followed = true};
    ASSERT_TRUE(play_on_card(options, front_end));
    const size_t first_song = front_end.card_played.size();
    EXPECT_GT(front_end.queued_seconds().value_or(0), 0.01);  // what the first song left
    ASSERT_TRUE(play_on_card(options, front_end));
    ASSERT_GT(front_end.card_played.size(), first_song);
    EXPECT_GT(front_end.card_played[first_song].queued_seconds, 0.01);
}

TEST(CardLivePlay, QuitEndsThePlay) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    front_end.keys_at = [](double now) {
        return now >= 0.25 ? std::vector<LiveKey>{LiveKey::kQuit} : std::vector<LiveKey>{};
    };
    const auto heard = play_on_card({.file_name = "short.dsm", .module = module}, front_end);
    ASSERT_TRUE(heard) << heard.error().message;
    EXPECT_NEAR(heard->seconds, 0.25, 0.03);
}

// The keys at their times on the host's clock, each once.
std::function<std::vector<LiveKey>(double)> keys_at(std::vector<std::pair<double, LiveKey>> keys) {
    return [keys, next = size_t{0}](double now) mutable {
        std::vector<LiveKey> due;
        for (; next < keys.size() && keys[next].first <= now; ++next) {
            due.push_back(keys[next].second);
        }
        return due;
    };
}

using Loop = std::function<base::Result<LivePlayed>(const LiveOptions&, FakeFrontEnd&)>;

struct LoopCase {
    const char* name;
    Loop play;
};

class LiveLoops : public testing::TestWithParam<LoopCase> {};

// Paused from 0.1 s to 0.6 s on the host's clock: the song's time stands still, the statuses
// say so, and the output is told at once.
TEST_P(LiveLoops, PauseStopsTheTimeAndTheSoundUntilResumed) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    front_end.keys_at = keys_at({{0.1, LiveKey::kPause}, {0.6, LiveKey::kPause}});
    const auto played = GetParam().play(options_for(module, 1), front_end);
    ASSERT_TRUE(played) << played.error().message;
    EXPECT_EQ(front_end.pauses, (std::vector<bool>{true, false}));
    std::vector<const LiveStatus*> paused;
    for (const LiveStatus& status : front_end.shown) {
        if (status.paused) {
            paused.push_back(&status);
        }
    }
    ASSERT_GE(paused.size(), 4u);
    EXPECT_EQ(paused.front()->seconds, paused.back()->seconds);
    EXPECT_NEAR(paused.front()->seconds, 0.1, 0.03);
    // The song lasted its own length plus the pause.
    EXPECT_GT(front_end.clock, played->seconds + 0.45);
    EXPECT_LT(front_end.clock, played->seconds + 0.6);
    EXPECT_EQ(played->end, LiveEnd::kPlayed);
}

// The keys that end a song say how it ended, even while paused; a mute marks its channel.
TEST_P(LiveLoops, SongKeysEndThePlayAndAMuteShowsInTheStatus) {
    const std::vector<uint8_t> module = short_song();
    for (const auto& [key, end] : {std::pair{LiveKey::kNextSong, LiveEnd::kNextSong},
                                   std::pair{LiveKey::kPreviousSong, LiveEnd::kPreviousSong},
                                   std::pair{LiveKey::kQuit, LiveEnd::kQuit}}) {
        FakeFrontEnd front_end;
        front_end.keys_at = keys_at({{0.05, mute_key(0)}, {0.2, LiveKey::kPause}, {0.3, key}});
        const auto played = GetParam().play(options_for(module, std::nullopt), front_end);
        ASSERT_TRUE(played) << played.error().message;
        EXPECT_EQ(played->end, end);
        EXPECT_LT(front_end.clock, 0.4);
        ASSERT_FALSE(front_end.shown.empty());
        EXPECT_FALSE(front_end.shown.front().channels.at(0).muted);
        EXPECT_TRUE(front_end.shown.back().channels.at(0).muted);
    }
}

// Taken up at row 32 at 5 s, as the page's switch of mixers does: the first status stands
// there and at that time, the time goes on from it, and the pass ends where it ends from the
// start, after the song's second half.
TEST_P(LiveLoops, AStartGoesOnFromItsRowAndTime) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    LiveOptions options = options_for(module, 1);
    options.start = LiveStart{.order = 0, .row = 32, .seconds = 5};
    const auto played = GetParam().play(options, front_end);
    ASSERT_TRUE(played) << played.error().message;
    ASSERT_GE(front_end.shown.size(), 2u);
    const LiveStatus& first = front_end.shown.front();
    EXPECT_EQ(first.row, 32);
    EXPECT_GE(first.seconds, 5.0);
    EXPECT_LT(first.seconds, 5.1);
    for (size_t i = 1; i < front_end.shown.size(); ++i) {
        EXPECT_GE(front_end.shown[i].row, front_end.shown[i - 1].row) << i;
        EXPECT_GT(front_end.shown[i].seconds, front_end.shown[i - 1].seconds) << i;
    }
    // Half the pass heard; the card's silent ring lies before its song.
    EXPECT_GT(played->seconds, 5 + kPassSeconds / 2 - 0.01);
    EXPECT_LT(played->seconds, 5 + kPassSeconds / 2 + 0.06);
    const uint64_t half = kPassFrames / 2;
    EXPECT_TRUE(front_end.made_frames == half ||
                front_end.card_bytes * uint64_t(hq::frames_per_sample(kHqRateHz)) == half)
        << front_end.made_frames << " frames, " << front_end.card_bytes << " card bytes";
    EXPECT_EQ(played->end, LiveEnd::kPlayed);
}

// The other mixer changes nothing the listener set: a run taken up paused, at another tempo
// and volume, with a channel muted, shows all of it and makes no sound until it is resumed.
TEST_P(LiveLoops, AStartKeepsTheListenersSettings) {
    const std::vector<uint8_t> module = short_song();
    FakeFrontEnd front_end;
    LiveOptions options = options_for(module, 1);
    options.start = LiveStart{.order = 0,
                              .row = 32,
                              .seconds = 5,
                              .speed_and_tempo = std::pair<uint8_t, uint8_t>(2, 200),
                              .volume = 128,
                              .muted = 1,
                              .paused = true};
    front_end.keys_at = keys_at({{0.5, LiveKey::kPause}});
    const auto played = GetParam().play(options, front_end);
    ASSERT_TRUE(played) << played.error().message;
    ASSERT_FALSE(front_end.shown.empty());
    const LiveStatus& first = front_end.shown.front();
    EXPECT_TRUE(first.paused);
    EXPECT_EQ(first.row, 32);
    EXPECT_EQ(first.speed, 2);
    EXPECT_EQ(first.tempo, 200);
    EXPECT_EQ(first.volume, 128);
    ASSERT_EQ(first.channels.size(), 1u);
    EXPECT_TRUE(first.channels[0].muted);
    const auto resumed = std::ranges::find_if(
        front_end.shown, [](const LiveStatus& status) { return !status.paused; });
    ASSERT_NE(resumed, front_end.shown.end());
    EXPECT_GE(resumed->row, 32);
    EXPECT_TRUE(resumed->channels[0].muted);
    EXPECT_LT(resumed->seconds, 5.1);  // the time stood still while paused
    // Nothing was heard before the resume at 0.5 s on the host's clock.
    for (const Played& chunk : front_end.played) {
        EXPECT_GE(chunk.at_seconds, 0.5);
    }
    for (const Played& chunk : front_end.card_played) {
        EXPECT_GE(chunk.at_seconds, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothLoops, LiveLoops,
    testing::Values(LoopCase{"Card",
                             [](const LiveOptions& options, FakeFrontEnd& front_end) {
                                 return play_on_card(options, front_end);
                             }},
                    LoopCase{"Hq",
                             [](const LiveOptions& options, FakeFrontEnd& front_end) {
                                 return play_hq(options, {.rate_hz = kHqRateHz}, front_end);
                             }}),
    [](const testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

// The refusals, as both loops report them; the front end puts its name before them.
struct RefusalCase {
    const char* name;
    std::function<std::vector<uint8_t>()> module;
    std::string message;
};

class LivePlayRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(LivePlayRefusal, SaysWhyWithTheFilesName) {
    const std::vector<uint8_t> module = GetParam().module();
    const LiveOptions options{.file_name = "song.dsm", .module = module};
    FakeFrontEnd front_end;
    const auto on_card = play_on_card(options, front_end);
    ASSERT_FALSE(on_card);
    EXPECT_EQ(on_card.error().message, GetParam().message);
    const auto hq = play_hq(options, {.rate_hz = 22050}, front_end);
    ASSERT_FALSE(hq);
    EXPECT_EQ(hq.error().message, GetParam().message);
    EXPECT_EQ(front_end.made_frames, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LivePlayRefusal,
    testing::Values(RefusalCase{"TooLarge",
                                [] {
                                    std::vector<uint8_t> module = short_song();
                                    module.resize(largest_module_bytes() + 16);
                                    return module;
                                },
                                "song.dsm: too large for the virtual PC's memory"},
                    RefusalCase{"NoSignature",
                                [] {
                                    std::vector<uint8_t> module = short_song();
                                    module[0] = 'X';
                                    return module;
                                },
                                "song.dsm: the player refused the module"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST(LiveSessionOutcome, NoCardIsSaidWithoutAFileName) {
    const std::vector<uint8_t> module = short_song();
    LiveSession session({.file_name = "song.dsm", .module = module});
    pc::Machine machine(player_machine_config(false));
    const pc::RunResult run = machine.run([&] { session.program(machine); });
    EXPECT_EQ(run.fault, "");
    const auto outcome = session.outcome();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, "no sound card answered on the virtual PC");
}

}  // namespace
}  // namespace playback
