// The tracker commands, tick by tick on one channel.
#include <gtest/gtest.h>

#include <functional>

#include "player/sequencer.h"
#include "tests/player/module_builder.h"
#include "tests/player/song_fixture.h"

using namespace test_module;

namespace {

using Ints = std::vector<int>;

// One channel with one sample of 8192 bytes at base rate 8363, speed 6; `rows` gives the events
// of rows 0, 1, ...
std::vector<uint8_t> one_channel(const std::vector<Event>& rows, uint8_t sample_volume = 64) {
    ModuleBuilder b;
    b.channels = 1;
    b.add_sample({.data = ramp(8192), .volume = sample_volume});
    for (size_t r = 0; r < rows.size(); ++r) {
        b.event(0, uint8_t(r), 0, rows[r]);
    }
    return b.build();
}

// The field after each of `ticks` ticks.
Ints record(int ticks, const std::function<int(const Channel&)>& field) {
    Ints values;
    for (int i = 0; i < ticks; ++i) {
        // The value is taken after the tick, so when a recording begins on a row boundary at speed
        // 6, entry 0 shows the row tick and entries 1 to 5 show the effect ticks.
        seq_tick();
        values.push_back(field(seq.channels[0]));
    }
    return values;
}

// Vibrato and tremolo put their offsets into the output fields and leave period and volume alone,
// so a test of an offset has to read the output field, and a test of a lasting slide the plain
// one.
int output_period(const Channel& c) {
    return c.output_period;
}
int period(const Channel& c) {
    return c.period;
}
int volume(const Channel& c) {
    return c.volume;
}
int output_volume(const Channel& c) {
    return c.output_volume;
}

// The cycle begins on the first effect tick with the note itself, so the pitch first moves on tick
// 2. Ticks 1, 2 and 3 play notes 25, 28 and 32 (428, 360, 285), and tick 4 is back at 428.
TEST(Effects, Arpeggio037PlaysTheNoteThenXThenY) {
    with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(0, 0x37)}}), [] {
        EXPECT_EQ(record(6, output_period), (Ints{428, 428, 360, 285, 428, 360}));
    });
}

TEST(Effects, Arpeggio000IsNoEffect) {
    with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(0, 0)}}), [] {
        seq_tick();
        EXPECT_EQ(seq.channels[0].effect, 0);
        EXPECT_EQ(record(5, output_period), (Ints{428, 428, 428, 428, 428}));
    });
}

// A channel that never had a note arpeggiates from note 1, the nearest note of the table.
TEST(Effects, ArpeggioOnNoteZeroStartsFromNoteOne) {
    with_song(one_channel({{.instrument = 1, .effect = fx(0, 0x0C)}}), [] {
        // The limit applies to the sum, not to the stored note: 0 + 0 is raised to note 1 (1712),
        // while 0 + 12 is already in the table and gives note 12 (906). Raising the note first
        // would end at note 13 (856). Tick 0 shows 0 because no note has set a period yet.
        EXPECT_EQ(record(4, output_period), (Ints{0, 1712, 1712, 906}));
    });
}

TEST(Effects, PortamentoUpStopsAtTheLowestPeriod) {
    with_song(one_channel({{.note = 25, .instrument = 1}, {.effect = fx(1, 0xFF)}}), [] {
        run_ticks(6);
        // The period is set close enough to the limit for one step to pass it: 200 - 255 is below
        // zero and has to be held at 28. The first 200 recorded is the row tick, on which this
        // command does not slide.
        seq.channels[0].period = 200;
        EXPECT_EQ(record(3, period), (Ints{200, 28, 28}));
    });
}

// From 1616 the first step of 64 fits (1680). The second would reach 1744 and is held at 1712, the
// period of note 1.
TEST(Effects, PortamentoDownStopsAtTheHighestPeriod) {
    with_song(one_channel({{.note = 2, .instrument = 1, .effect = fx(2, 0x40)}}), [] {
        EXPECT_EQ(record(3, period), (Ints{1616, 1680, 1712}));
    });
}

TEST(Effects, TonePortamento305SlidesToItsTargetAndStops) {
    with_song(one_channel({{.note = 25, .instrument = 1}, {.note = 26, .effect = fx(3, 0x05)}}),
              [] {
                  run_ticks(6);
                  // This is the row tick of row 1, which sets the target without sliding. The five
                  // ticks recorded below are the rest of that row.
                  seq_tick();
                  Channel& c = seq.channels[0];
                  EXPECT_EQ(c.period, 428);  // the note moved only the target
                  EXPECT_EQ(c.porta_target, 404);
                  // The distance is now no multiple of the speed: after 423 and 418 there are 4
                  // left, less than the step of 5, so the last step must land on 414 and not on
                  // 413.
                  c.porta_target = 414;
                  c.step = 77;  // stays when the target is reached: no step update
                  Ints periods = record(5, period);
                  EXPECT_EQ(periods, (Ints{423, 418, 414, 414, 414}));
                  EXPECT_EQ(c.output_period, 414);
              });
}

TEST(Effects, TonePortamentoMemoryIsUsedBy300And500) {
    const Event slide_300{.effect = fx(3, 0)};
    const Event slide_500{.effect = fx(5, 0x00)};
    const Event slide_520{.effect = fx(5, 0x20)};
    with_song(one_channel({{.note = 1, .instrument = 1},
                           {.note = 25, .effect = fx(3, 0x20)},
                           slide_300,
                           slide_500,
                           slide_520}),
              [] {
                  // Note 1 gives the slide room: from 1712 to 428 at 32 a tick takes more than the
                  // 20 effect ticks of these four rows, so the target does not cut the numbers
                  // short. Each row moves the period by 5 * 32 = 160, and its row tick by nothing.
                  run_ticks(6);
                  EXPECT_EQ(record(6, period), (Ints{1712, 1680, 1648, 1616, 1584, 1552}));
                  EXPECT_EQ(record(6, period).back(), 1392);
                  // The 300 is now stored as 320: the remembered speed has been written into the
                  // channel's effect, with the parameter in the high byte.
                  EXPECT_EQ(seq.channels[0].effect, fx(3, 0x20));
                  EXPECT_EQ(record(6, period).back(), 1232);
                  EXPECT_EQ(record(6, period).back(),
                            1072);  // 520 slides volume too, never the speed
                  EXPECT_EQ(seq.channels[0].porta_speed, 0x20);
              });
}

TEST(Effects, NoteWithTonePortamentoKeepsPositionAndPhases) {
    for (const uint8_t command : {uint8_t(3), uint8_t(5)}) {
        with_song(
            one_channel({{.note = 25, .instrument = 1}, {.note = 30, .effect = fx(command, 1)}}),
            [] {
                run_ticks(6);
                Channel& c = seq.channels[0];
                c.position = 300;
                c.vibrato_position = 12;
                // A sequencer tick does not itself advance the sample position, so finding 300
                // afterwards means that the note did not restart the sample. A note without tone
                // portamento would have set it to 0.
                seq_tick();
                EXPECT_EQ(c.note, 30);
                EXPECT_EQ(c.porta_target, 320);
                EXPECT_EQ(c.period, 428);
                EXPECT_EQ(c.position, 300);
                EXPECT_EQ(c.vibrato_position, 12);
            });
    }
}

struct MemoryCase {
    uint8_t second;
    uint8_t memory;
};

// The two nibbles are filled separately. After 8F, the parameter 08 keeps its own low nibble and
// takes the 8 from memory (88), while 30 keeps its 3 and takes the F (3F). Seven ticks end on the
// row tick of row 1, where the merge must already be done.
TEST(Effects, VibratoAndTremoloParametersFillZeroNibblesFromMemory) {
    for (const uint8_t command : {uint8_t(4), uint8_t(7)}) {
        for (const MemoryCase c :
             {MemoryCase{0xA4, 0xA4}, {0x00, 0x8F}, {0x08, 0x88}, {0x30, 0x3F}}) {
            with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(command, 0x8F)},
                                   {.effect = fx(command, c.second)}}),
                      [&] {
                          run_ticks(7);
                          const Channel& ch = seq.channels[0];
                          EXPECT_EQ(command == 4 ? ch.vibrato_param : ch.tremolo_param, c.memory);
                          EXPECT_EQ(ch.effect >> 8, c.memory);
                      });
        }
    }
}

// The middle row shows that the memory follows the latest parameter, not the first: 08 becomes A8
// rather than 88, and 30 becomes 34 rather than 3F. Thirteen ticks are two rows and the row tick
// of the third.
TEST(Effects, VibratoMemoryA4ThenFurtherParameters) {
    for (const MemoryCase c : {MemoryCase{0x00, 0xA4}, {0x08, 0xA8}, {0x30, 0x34}}) {
        with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(4, 0x8F)},
                               {.effect = fx(4, 0xA4)},
                               {.effect = fx(4, c.second)}}),
                  [&] {
                      run_ticks(13);
                      EXPECT_EQ(seq.channels[0].vibrato_param, c.memory);
                  });
    }
}

// Phase + 4x before use: 4A4 reads entries 10, 20, 30, then 8 and 18 of the negative half.
TEST(Effects, VibratoOffsetsFollowTheSineTable) {
    with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(4, 0xA4)}}), [] {
        seq_tick();
        // The product is divided before it is added or subtracted, so the fraction is dropped
        // towards the note on both sides: 212 * 4 / 128 is 6 and gives 434, 180 * 4 / 128 is 5 and
        // gives 423. The first half of the table raises the period, so the pitch dips first.
        const Ints expected{428 + 212 * 4 / 128, 428 + 236 * 4 / 128, 428 + 50 * 4 / 128,
                            428 - 180 * 4 / 128, 428 - 250 * 4 / 128};
        EXPECT_EQ(record(5, output_period), expected);
        EXPECT_EQ(seq.channels[0].period, 428);
    });
}

TEST(Effects, TremoloMovesOutputVolumeWithinZeroTo64) {
    // Entries 8, 16, 24, then 0 and 8 of the negative half: 180, 255, 180, 0, 180 times y / 64.
    struct Case {
        uint8_t volume;
        uint8_t param;
        Ints volumes;
    };
    // For 84h the offsets are 180 * 4 / 64 = 11 and 255 * 4 / 64 = 15. For 8Fh they are 42 and 59,
    // so 40 + 42 is held at 64 and 40 - 42 at 0, while the zero entry on the fourth tick shows the
    // plain 40.
    for (const Case& c : {Case{30, 0x84, {30 + 11, 30 + 15, 30 + 11, 30, 30 - 11}},
                          {40, 0x8F, {64, 64, 64, 40, 0}}}) {
        with_song(
            one_channel(
                {{.note = 25, .instrument = 1, .volume = c.volume, .effect = fx(7, c.param)}}),
            [&] {
                seq_tick();
                EXPECT_EQ(record(5, output_volume), c.volumes);
                EXPECT_EQ(seq.channels[0].volume, c.volume);
            });
    }
}

TEST(Effects, ZeroParameterSlidesDropAVibratoOffset) {
    for (const uint16_t effect : {fx(1, 0), fx(2, 0), fx(0xE, 0x10), fx(0xE, 0x20)}) {
        with_song(
            one_channel({{.note = 25, .instrument = 1, .effect = fx(4, 0x4F)}, {.effect = effect}}),
            [&] {
                run_ticks(6);
                // Five ticks of vibrato 44Fh end on entry 20, which puts the output at 428 + 236 *
                // 15 / 128 = 455. Without an offset here the check below would prove nothing.
                ASSERT_NE(seq.channels[0].output_period, 428);
                run_ticks(2);
                EXPECT_EQ(seq.channels[0].output_period, 428) << std::hex << effect;
            });
    }
}

// Row 0 leaves the output at 64, since 30 + 236 * 15 / 64 is over the limit. A00 moves the volume
// by nothing but must still bring the output back to 30; skipping it as no effect would leave the
// offset standing.
TEST(Effects, ZeroVolumeSlideDropsATremoloOffset) {
    with_song(one_channel({{.note = 25, .instrument = 1, .volume = 30, .effect = fx(7, 0x4F)},
                           {.effect = fx(0xA, 0)}}),
              [] {
                  run_ticks(6);
                  ASSERT_NE(seq.channels[0].output_volume, 30);
                  run_ticks(2);
                  EXPECT_EQ(seq.channels[0].output_volume, 30);
              });
}

struct SlideCase {
    uint8_t from;
    uint8_t param;
    Ints volumes;
};

// The parameter 42h from volume 1 shows the order: 1 - 2 is held at 0, plus 4 is 4, then 4 - 2 + 4
// is 6. Adding first would give 3 and 5. Commands 5 and 6 use their parameter for the same slide.
TEST(Effects, VolumeSlidesActOnEveryEffectTickDownwardFirst) {
    for (const SlideCase& c :
         {SlideCase{10, 0x0F, {10, 0, 0}}, {64, 0x10, {64, 64, 64}}, {1, 0x42, {1, 4, 6}}}) {
        for (const uint8_t command : {uint8_t(0xA), uint8_t(5), uint8_t(6)}) {
            with_song(one_channel({{.note = 25,
                                    .instrument = 1,
                                    .volume = c.from,
                                    .effect = fx(command, c.param)}}),
                      [&] {
                          EXPECT_EQ(record(3, volume), c.volumes)
                              << std::hex << int(command) << int(c.param);
                      });
        }
    }
}

struct RowVolumeCase {
    uint16_t effect;
    uint8_t from;
    uint8_t to;
};

// The command acts after the event's own volume, within the same tick, and the output follows at
// once. Unlike an event volume, the FFh of CFF does not mean none: it is held at 64. EA5 takes 62
// to 64 instead of 67, EB5 takes 3 to 0, and EC0 is a cut on tick 0.
TEST(Effects, RowTickVolumeCommands) {
    for (const RowVolumeCase c : {RowVolumeCase{fx(0xC, 0x50), 10, 64},
                                  {fx(0xC, 0xFF), 10, 64},
                                  {fx(0xC, 0x20), 10, 32},
                                  {fx(0xE, 0xA5), 62, 64},
                                  {fx(0xE, 0xA5), 20, 25},
                                  {fx(0xE, 0xB5), 3, 0},
                                  {fx(0xE, 0xB5), 20, 15},
                                  {fx(0xE, 0xC0), 20, 0}}) {
        with_song(
            one_channel({{.note = 25, .instrument = 1, .volume = c.from, .effect = c.effect}}),
            [&] {
                seq_tick();
                EXPECT_EQ(seq.channels[0].volume, c.to) << std::hex << c.effect;
                EXPECT_EQ(seq.channels[0].output_volume, c.to);
            });
    }
}

TEST(Effects, EventVolumesAbove64AreTakenAs64) {
    with_song(one_channel({{.note = 25, .instrument = 1, .volume = 100}}), [] {
        seq_tick();
        EXPECT_EQ(seq.channels[0].volume, 64);
    });
}

TEST(Effects, SampleOffsetWithANoteStartsAt256TimesTheParameter) {
    with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(9, 0x10)}}), [] {
        seq_tick();
        EXPECT_EQ(seq.channels[0].position, 4096);
    });
}

struct SpeedTempoCase {
    uint8_t param;
    uint8_t speed;
    uint8_t tempo;
};

// Parameters below 20h set the speed and those from 20h the tempo, while 0 changes neither. The
// tick length follows the tempo, rounded down: at 125 it is 441 samples, at 32 it is 1722, at 255
// it is 216.
TEST(Effects, SpeedAndTempo) {
    for (const SpeedTempoCase c :
         {SpeedTempoCase{0x00, 6, 125}, {0x1F, 31, 125}, {0x20, 6, 32}, {0xFF, 6, 255}}) {
        with_song(one_channel({{.effect = fx(0xF, c.param)}}), [&] {
            seq_tick();
            EXPECT_EQ(seq.speed, c.speed) << int(c.param);
            EXPECT_EQ(seq.tempo, c.tempo);
            EXPECT_EQ(seq.samples_per_tick, 22050 * 640 / (c.tempo * 256));
        });
    }
}

// The parameter is compared with the tick number. At speed 6 the ticks run from 0 to 5, so C3
// silences from tick 3 on, C0 already on the row tick, and C7 has no tick to act on.
TEST(Effects, NoteCutOnItsTick) {
    struct Case {
        uint8_t param;
        Ints volumes;
    };
    for (const Case& c : {Case{0xC3, {64, 64, 64, 0, 0, 0}},
                          {0xC0, {0, 0, 0, 0, 0, 0}},
                          {0xC7, {64, 64, 64, 64, 64, 64}}}) {
        with_song(one_channel({{.note = 25, .instrument = 1, .effect = fx(0xE, c.param)}}),
                  [&] { EXPECT_EQ(record(6, volume), c.volumes) << std::hex << int(c.param); });
    }
}

TEST(Effects, NoteDelayStartsTheNoteOnItsTick) {
    // Gives 1 for the ticks of row 1 on which the channel has taken note 37, and 0 while it still
    // holds note 25 from row 0.
    auto moved_positions = [](uint8_t param) {
        Ints started;
        with_song(
            one_channel({{.note = 25, .instrument = 1}, {.note = 37, .effect = fx(0xE, param)}}),
            [&] {
                run_ticks(6);
                for (int t = 0; t < 6; ++t) {
                    seq_tick();
                    started.push_back(seq.channels[0].note == 37);
                }
            });
        return started;
    };
    EXPECT_EQ(moved_positions(0xD2), (Ints{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(moved_positions(0xD0), (Ints{1, 1, 1, 1, 1, 1}));
    // Tick 9 does not come at speed 6, so the note is dropped for this row.
    EXPECT_EQ(moved_positions(0xD9), (Ints{0, 0, 0, 0, 0, 0}));
}

// Restarts show as the position going back to 0 on the given ticks.
Ints restarts(uint16_t effect) {
    Ints ticks;
    with_song(one_channel({{.note = 25, .instrument = 1, .effect = effect}}), [&] {
        for (int t = 0; t < 6; ++t) {
            // Set again before each tick; otherwise the 0 of one restart would still be there on
            // the next tick and count twice.
            seq.channels[0].position = 1000;
            seq_tick();
            if (seq.channels[0].position == 0) {
                ticks.push_back(t);
            }
        }
    });
    return ticks;
}

// Tick 0 is the restart by the note itself. E62 adds one on tick 2 and none on tick 4, so its
// parameter acts as a tick number and not as an interval. E9 adds none, whatever its parameter.
TEST(Effects, RepeatAndRetrigger) {
    EXPECT_EQ(restarts(fx(0xE, 0x62)), (Ints{0, 2}));
    EXPECT_EQ(restarts(fx(0xE, 0x90)), (Ints{0}));
    for (uint8_t y = 1; y < 16; ++y) {
        EXPECT_EQ(restarts(fx(0xE, uint8_t(0x90 | y))), (Ints{0})) << int(y);
    }
}

TEST(Effects, InstrumentWithoutNoteLoadsTheSampleButKeepsPositionAndStep) {
    ModuleBuilder b;
    b.channels = 1;
    b.add_sample({.data = ramp(4000), .base_rate = 8363, .volume = 64});
    b.add_sample({.data = ramp(3000),
                  .loop_start = 100,
                  .loop_end = 2000,
                  .base_rate = 10000,
                  .volume = 20});
    b.event(0, 0, 0, {.note = 25, .instrument = 1});
    b.event(0, 1, 0, {.instrument = 2});
    const auto module = b.build();
    with_song(module, [&] {
        run_ticks(6);
        Channel& c = seq.channels[0];
        c.position = 1234;
        const uint16_t step_frac = c.step_frac;
        seq_tick();
        EXPECT_EQ(c.instrument, 2);
        // For a looped sample the end is the loop end (2000), not the length of 3000.
        EXPECT_EQ(c.sample_end, 2000);
        EXPECT_EQ(c.loop_start, 100);
        EXPECT_EQ(c.base_rate, 10000);
        EXPECT_EQ(c.volume, 20);
        EXPECT_EQ(c.output_volume, 20);
        EXPECT_EQ(c.position, 1234);
        // The base rate has changed from 8363 to 10000, yet the step stays: without a note the
        // pitch is not worked out again.
        EXPECT_EQ(c.step_frac, step_frac);
        const size_t header = ModuleBuilder::sample_header_at(module, 2);
        EXPECT_EQ(c.sample_segment, seq.module_segment + ModuleBuilder::word(module, header + 36));
    });
}

// An instrument above the module's sample count names no sample and is ignored like 0.
TEST(Effects, InstrumentAboveTheSampleCountIsIgnored) {
    with_song(one_channel({{.note = 25, .instrument = 1, .volume = 30}}), [] {
        seq_tick();
        Channel& c = seq.channels[0];
        const uint16_t sample_segment = c.sample_segment;
        // The module has one sample, so 2 is the first number without one. The event is written
        // straight into the channel and triggered by hand; with no event volume, the 30 would give
        // way to a sample's default if one were loaded.
        c.event_instrument = 2;
        c.event_note = 37;
        c.event_volume = 0xFF;
        seq_trigger(0);
        EXPECT_EQ(c.instrument, 1);
        EXPECT_EQ(c.sample_segment, sample_segment);
        EXPECT_EQ(c.volume, 30);
        EXPECT_EQ(c.period, 214);  // the note still plays
    });
}

TEST(Effects, EventVolumeFFIsNoneAndZeroSilences) {
    with_song(one_channel({{.note = 25, .instrument = 1, .volume = 0xFF}, {.volume = 0}}), [] {
        seq_tick();
        EXPECT_EQ(seq.channels[0].volume, 64);
        run_ticks(6);
        EXPECT_EQ(seq.channels[0].volume, 0);
        // Volume 0 silences the channel without stopping it: the step is kept, so a later volume
        // can be heard without a new note.
        EXPECT_NE(seq.channels[0].step_frac, 0);
    });
}

}  // namespace
