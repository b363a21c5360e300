// The meters of each channel's sound, and the listener's mute: a muted channel is mixed
// silent, and a render that mutes nothing stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "hq/hq_mixer.h"
#include "playback/live/control.h"
#include "playback/live/meters.h"
#include "playback/offline_song.h"
#include "player/offline_render.h"
#include "player/sequencer.h"
#include "tests/player/module_builder.h"

using namespace test_module;

namespace playback {
namespace {

constexpr uint16_t kRate = 22050;

// One period is 16 samples, half at 127 and half at -127, so a length of 256 holds 16 whole
// periods and loops without a seam.
std::vector<int8_t> square(size_t length) {
    std::vector<int8_t> data(length);
    for (size_t i = 0; i < length; ++i) {
        data[i] = i % 16 < 8 ? 127 : -127;
    }
    return data;
}

// Two channels, each a looped sound of its own, with `volumes` as their volume events.
std::vector<uint8_t> two_voices(bool with_second, std::array<uint8_t, 2> volumes = {64, 64}) {
    // Both samples and both channels exist whatever with_second says; only the second channel's
    // events depend on it. The module without them is therefore the same song with that channel
    // left without a note, which is what a muted channel is compared with.
    ModuleBuilder b;
    b.channels = 2;
    const uint8_t s = b.add_sample({.data = square(256), .loop_start = 0, .loop_end = 256});
    const uint8_t r = b.add_sample({.data = ramp(256), .loop_start = 0, .loop_end = 256});
    b.event(0, 0, 0, {.note = 25, .instrument = s, .volume = volumes[0]});
    if (with_second) {
        b.event(0, 0, 1, {.note = 32, .instrument = r, .volume = volumes[1]});
        b.event(0, 16, 1, {.note = 37, .instrument = r});
    }
    return b.build();
}

// One second of 8-bit output. The keys in `set` are pressed inside the run and before mixing, so a
// mute covers the render from its first sample.
std::vector<uint8_t> render(const std::vector<uint8_t>& module, const std::function<void()>& set) {
    std::vector<uint8_t> out(kRate);
    EXPECT_TRUE(run_offline_song(module, kRate, [&] {
        set();
        mix_render(out);
    }));
    return out;
}

std::vector<int16_t> render_hq(const std::vector<uint8_t>& module,
                               const std::function<void()>& set) {
    // Two values per stereo frame at 48,000 Hz, halved: 48,000 values are 24,000 frames, or half a
    // second.
    std::vector<int16_t> out(2 * 48000 / 2);
    EXPECT_TRUE(run_offline_song(module, hq::sequencer_rate_hz(48000), [&] {
        set();
        hq::Mixer mixer({});
        mixer.render(out);
    }));
    return out;
}

// Takes a key the way live playback does. The end must stay empty, because a mute key changes the
// mix and does not end the song.
void press(LiveKey key) {
    std::optional<LiveEnd> end;
    live_carry_out(key, end);
    EXPECT_FALSE(end);
}

TEST(Mute, AMutedChannelIsMixedSilentAndAnUnmutedRenderStaysAsItWas) {
    const std::vector<uint8_t> both = two_voices(true);
    const auto nothing = [] {};
    const auto mute_second = [] { press(mute_key(1)); };
    const auto mute_and_unmute = [] {
        press(mute_key(1));
        press(mute_key(1));
    };
    const std::vector<uint8_t> plain = render(both, nothing);
    // Equality with the song that lacks the second voice shows that the mute leaves nothing of it
    // behind. The next line keeps this from holding trivially: the second voice is audible when it
    // is not muted.
    EXPECT_EQ(render(both, mute_second), render(two_voices(false), nothing));
    EXPECT_NE(render(both, mute_second), plain);
    // The key is a toggle, so the second press undoes the first and must leave no trace in the
    // output.
    EXPECT_EQ(render(both, mute_and_unmute), plain);
    EXPECT_EQ(render_hq(both, mute_second), render_hq(two_voices(false), nothing));
    EXPECT_EQ(render_hq(both, mute_and_unmute), render_hq(both, nothing));
}

TEST(Mute, KeysOfChannelsTheSongDoesNotHaveDoNothing) {
    const std::vector<uint8_t> both = two_voices(true);
    // The song has channels 0 and 1, so key 2 is the first one past its end.
    EXPECT_EQ(render(both, [] { press(mute_key(2)); }), render(both, [] {}));
}

// The meters after the song's first 50 ms.
std::vector<ChannelMeter> meters_of(const std::vector<uint8_t>& module,
                                    const std::function<void()>& set) {
    std::vector<ChannelMeter> meters;
    EXPECT_TRUE(run_offline_song(module, kRate, [&] {
        set();
        // 22050 / 20 is 1102 samples, 50 ms of sound, which matches the time given to measure().
        // The reader is new, so no earlier level is there to fall back from.
        std::vector<uint8_t> out(kRate / 20);
        mix_render(out);
        ChannelMeters reader;
        meters = reader.measure(0.05);
    }));
    return meters;
}

TEST(Meters, ShowTheSoundOfEachChannelNotItsVolume) {
    // The square at full volume reaches full scale; the ramp, at the same volume, sounds from
    // -128 to 127 and so reaches it too; at volume 16 a channel is 12 dB down.
    const auto loud = meters_of(two_voices(true), [] {});
    ASSERT_EQ(loud.size(), 2u);
    EXPECT_GT(loud[0].level, 0.99f);
    EXPECT_GT(loud[1].level, 0.99f);
    const auto quiet = meters_of(two_voices(true, {16, 0}), [] {});
    // A level is 1 less the decibels below full scale over kMeterRangeDb. Volume 16 is a quarter
    // of 64, and 20 * log10(4) is about 12 dB.
    EXPECT_NEAR(quiet[0].level, 1 - 12.5 / kMeterRangeDb, 0.02);
    EXPECT_EQ(quiet[1].level, 0.0f);  // volume 0: it plays, and makes no sound
    const auto alone = meters_of(two_voices(false), [] {});
    EXPECT_EQ(alone[1].level, 0.0f);  // no note
    const auto muted = meters_of(two_voices(true), [] { press(mute_key(0)); });
    EXPECT_EQ(muted[0].level, 0.0f);
    EXPECT_TRUE(muted[0].muted);
    EXPECT_FALSE(muted[1].muted);
    EXPECT_GT(muted[1].level, 0.99f);
}

TEST(Meters, FallBackSlowlyAfterTheSoundStops) {
    const std::vector<uint8_t> module = two_voices(true);
    EXPECT_TRUE(run_offline_song(module, kRate, [&] {
        std::vector<uint8_t> out(kRate / 20);
        mix_render(out);
        // One reader serves all four measurements, since the fall starts from the level it showed
        // before. The argument is the clock in seconds, and nothing more is mixed: the mute alone
        // silences the channel.
        ChannelMeters meters;
        EXPECT_GT(meters.measure(1.0)[0].level, 0.99f);
        press(mute_key(0));
        EXPECT_NEAR(meters.measure(1.25)[0].level, 1 - 0.25 * kMeterFallPerSecond, 0.01);
        // The fall adds up over calls: 0.5 s have passed since the reading at 1.0, half of them
        // already counted at 1.25. By 3.0 the level rests at exactly 0 and does not go below it.
        EXPECT_NEAR(meters.measure(1.5)[0].level, 1 - 0.5 * kMeterFallPerSecond, 0.01);
        EXPECT_EQ(meters.measure(3.0)[0].level, 0.0f);
    }));
}

}  // namespace
}  // namespace playback
