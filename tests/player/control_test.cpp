// The control operations, on a song started and then held still (the timer unhooked), so that
// each test runs the sequencer's ticks itself.
#include <gtest/gtest.h>

#include <functional>

#include "player/control.h"
#include "player/mixer.h"
#include "player/sequencer.h"
#include "tests/player/lifecycle_fixture.h"
#include "tests/player/sb_port_log.h"

namespace {

using test_module::fx;

// Starts `module`, stops it at once (the song state stays as the start left it) and runs `body`.
void with_started_song(const std::vector<uint8_t>& module, const std::function<void()>& body) {
    LoggedMachine m;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        ASSERT_EQ(player_start(load_playing_module(module), 22050), 0);
        player_stop();
        body();
    });
}

void run_ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        seq_tick();
    }
}

TEST(PlayerGetPosition, BeforeTheFirstTickReadsOrderFFRow40) {
    uint32_t position = 0;
    with_started_song(playing_module(), [&] { position = player_get_position(); });
    EXPECT_EQ(position, 0x02FF0040u);  // song length 2, order FFh, pattern 0, row 40h
}

TEST(PlayerGetVolume, AfterTheStartHoldsTheHeadersVolumes) {
    test_module::ModuleBuilder b;
    b.add_sample({.data = test_module::ramp(32)});
    b.global_volume = 64;
    b.amplification = 64;
    uint16_t volume = 0;
    with_started_song(b.build(), [&] { volume = player_get_volume(); });
    EXPECT_EQ(volume, 0x40FF);
}

TEST(PlayerSetPosition, ZeroZeroRestartsAtTheFirstPlayableEntry) {
    test_module::ModuleBuilder b;
    b.orders = {0x80, 1, 2, 0};
    b.add_sample({.data = test_module::ramp(32)});
    b.ensure_pattern(2);
    uint8_t order = 0, row = 0, pattern = 0;
    with_started_song(b.build(), [&] {
        run_ticks(6 * 20);  // into order 1, well past its first row
        player_set_position(0, 0);
        run_ticks(6);  // the rest of the row, then the next row tick
        order = seq.order;
        row = seq.row;
        pattern = seq.pattern;
    });
    EXPECT_EQ(order, 1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(pattern, 1);
}

// Row 0 holds B02 (jump to entry 2); a position set after that row tick wins.
TEST(PlayerSetPosition, ReplacesTheTargetOfAJumpInTheCurrentRow) {
    test_module::ModuleBuilder b;
    b.orders = {0, 1, 2, 3};
    b.add_sample({.data = test_module::ramp(32)});
    b.event(0, 0, 0, {.effect = fx(0xB, 0x02)});
    b.ensure_pattern(3);
    uint8_t order = 0, row = 0;
    with_started_song(b.build(), [&] {
        run_ticks(1);  // the row tick of row 0, with its jump
        player_set_position(3, 5);
        run_ticks(6);
        order = seq.order;
        row = seq.row;
    });
    EXPECT_EQ(order, 3);
    EXPECT_EQ(row, 5);
}

struct TempoCase {
    uint16_t speed, tempo;
    uint8_t expected_speed, expected_tempo;
    uint16_t samples_per_tick;
};

class PlayerSetTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(PlayerSetTempo, TakesASpeedBelow32AndATempoFrom32) {
    const TempoCase c = GetParam();
    uint16_t tempo = 0, samples = 0;
    with_started_song(playing_module(), [&] {
        player_set_tempo(c.speed, c.tempo);
        tempo = player_get_tempo();
        samples = seq.samples_per_tick;
    });
    EXPECT_EQ(tempo & 0xFF, c.expected_speed);
    EXPECT_EQ(tempo >> 8, c.expected_tempo);
    EXPECT_EQ(samples, c.samples_per_tick);
}

// The module starts at speed 6, tempo 125 (441 samples per tick at 22,050 Hz).
INSTANTIATE_TEST_SUITE_P(Table, PlayerSetTempo,
                         testing::Values(TempoCase{40, 100, 6, 100, 551},
                                         TempoCase{0, 0, 0, 125, 441},
                                         TempoCase{31, 32, 31, 32, 1722},
                                         TempoCase{32, 31, 6, 125, 441},
                                         TempoCase{0x0103, 0x0296, 3, 150, 367}));

TEST(PlayerSetVolume, RebuildsTheClipTableAndEnablesInterrupts) {
    std::vector<uint8_t> rebuilt, fresh, before;
    uint16_t volume = 0;
    bool enabled = false;
    with_started_song(playing_module(), [&] {
        const uint8_t* clip = mix_data() + kMixClipTable;
        before.assign(clip, clip + 4096);
        pc::cli();
        player_set_volume(200, 32);
        enabled = pc::interrupts_enabled();
        volume = player_get_volume();
        rebuilt.assign(clip, clip + 4096);
        mix_build_clip_table(32);
        fresh.assign(clip, clip + 4096);
    });
    EXPECT_EQ(volume, 32 << 8 | 200);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(rebuilt, fresh);
    EXPECT_NE(rebuilt, before);
}

TEST(PlayerPlayNote, StartsTheNoteAtOnceOnChannelModSixteen) {
    Channel channel;
    with_started_song(playing_module(), [&] {
        player_play_note(17, 25, 1, 255, 0);
        channel = seq.channels[1];
    });
    EXPECT_EQ(channel.note, 25);
    EXPECT_EQ(channel.instrument, 1);
    EXPECT_EQ(channel.period, 428);
    EXPECT_EQ(channel.volume, 48) << "the sample's default volume";
    EXPECT_NE(channel.sample_end, 0);
    EXPECT_EQ(channel.position, 0);
}

// Played in the middle of a row at speed 6, a portamento down by 4 runs on the row's remaining
// five effect ticks and ends with the next row tick.
TEST(PlayerPlayNote, RunsItsEffectUntilTheNextRowTick) {
    std::vector<int16_t> periods;
    with_started_song(playing_module(), [&] {
        run_ticks(1);  // the first row tick
        player_play_note(2, 25, 1, 40, fx(0x2, 0x04));
        for (int tick = 0; tick < 8; ++tick) {
            periods.push_back(seq.channels[2].period);
            run_ticks(1);
        }
    });
    EXPECT_EQ(periods, (std::vector<int16_t>{428, 432, 436, 440, 444, 448, 448, 448}));
}

TEST(PlayerControl, CallsBeforeAnyStartAreIgnored) {
    LoggedMachine m;
    m.run([] {
        player_set_position(3, 4);
        player_set_tempo(3, 200);
        player_set_volume(100, 10);
        player_play_note(0, 25, 1, 64, 0);
    });
    EXPECT_EQ(seq.order, 0);
    EXPECT_EQ(seq.break_row, 0);
    EXPECT_EQ(seq.speed, 0);
    EXPECT_EQ(seq.tempo, 0);
    EXPECT_EQ(mix.global_volume, 0);
    EXPECT_EQ(mix.amplification, 0);
    EXPECT_EQ(seq.channels[0].event_note, 0);
}

}  // namespace
