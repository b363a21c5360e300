// The player's entry points: what each leaves behind, and what a refused call leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "player/lifecycle.h"
#include "player/mixer.h"
#include "player/module_format.h"
#include "player/sb_driver.h"
#include "player/sequencer.h"
#include "tests/player/lifecycle_fixture.h"
#include "tests/player/sb_port_log.h"

namespace {

// The stretch holds the 1024-byte ring and the 2048-byte buffer. Unmoved, the ring comes first and
// the buffer follows at 1024; moved, the buffer comes first and the ring follows at 2048. The
// address is physical because the PC's DMA controller cannot carry a transfer across a 64 KiB
// page.
struct LayoutCase {
    uint32_t stretch;  // physical address of the 3072-byte stretch
    bool moved;
};

class RingLayoutChoice : public testing::TestWithParam<LayoutCase> {};

TEST_P(RingLayoutChoice, KeepsTheRingInsideOnePage) {
    const LayoutCase c = GetParam();
    const RingLayout layout = player_ring_layout(c.stretch);
    EXPECT_EQ(layout.ring, c.moved ? 2048 : 0);
    EXPECT_EQ(layout.buffer, c.moved ? 0 : 1024);
    const uint32_t ring_first = c.stretch + layout.ring;
    EXPECT_EQ(ring_first >> 16, (ring_first + 1023) >> 16) << "the ring crosses a 64 KiB page";
}

// At 0x1FC00 the ring ends on 0x1FFFF, the last byte of the page, and stays. At 0x1FC10 it would
// end on 0x2000F, so it moves to 0x20410. At 0x20000 either place would fit, and the case pins the
// moved one.
INSTANTIATE_TEST_SUITE_P(AroundABoundary, RingLayoutChoice,
                         testing::Values(LayoutCase{0x1F000, false}, LayoutCase{0x1FBF0, false},
                                         LayoutCase{0x1FC00, false}, LayoutCase{0x1FC10, true},
                                         LayoutCase{0x1FFF0, true}, LayoutCase{0x20000, true},
                                         LayoutCase{0x20010, false}, LayoutCase{0x2F400, false}));

// Every paragraph-aligned stretch in the pages around one boundary gets a ring that fits.
TEST(RingLayout, FitsForEveryParagraph) {
    // The two places for the ring are 2048 bytes apart and the ring is 1024 long, so a page
    // boundary can cut at most one of them.
    for (uint32_t stretch = 0x1E000; stretch < 0x21000; stretch += 16) {
        const uint32_t ring_first = stretch + player_ring_layout(stretch).ring;
        ASSERT_EQ(ring_first >> 16, (ring_first + 1023) >> 16) << std::hex << stretch;
    }
}

TEST(PlayerInit, WithoutACardFailsAndLeavesThePlayingFlag) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    LoggedMachine m(config);
    int16_t status = 0;
    m.run([&] {
        // Set by hand, so that a failed player_init() that cleared the flag would show.
        player.playing = 1;
        status = player_init();
    });

    EXPECT_EQ(status, -1);
    EXPECT_EQ(player_playing(), 1);
    EXPECT_TRUE(m.machine.report().vectors_changed.empty());
}

TEST(PlayerInit, HandsTheRingToTheDriver) {
    LoggedMachine m;
    int16_t status = -1;
    uint16_t data_segment = 0;
    m.run([&] {
        status = player_init();
        data_segment = mix_data_segment();
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(player_playing(), 0);
    EXPECT_EQ(sb.buffer, (pc::FarPtr{mix.ring, data_segment}));
    EXPECT_EQ(sb.buffer_length, 1024);
    // The layout is chosen from the linear address of the stretch, since the offset within the
    // data segment does not tell where the pages lie. Its results count from the start of the
    // stretch, so kMixStretch is added to both.
    const RingLayout layout = player_ring_layout(pc::FarPtr{kMixStretch, data_segment}.linear());
    EXPECT_EQ(mix.ring, kMixStretch + layout.ring);
    EXPECT_EQ(mix.buffer, kMixStretch + layout.buffer);
}

TEST(PlayerStart, BeginsWithASilentRingAndTakesTheTimerAndTheCard) {
    LoggedMachine m;
    int16_t status = -1;
    std::vector<uint8_t> ring;
    // These start at 1 so that the zeros checked below must come from player_start().
    uint16_t write_pos = 1, tick_left = 1;
    pc::StateReport playing;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        status = player_start(load_playing_module(), 22050);
        ring.assign(mix_data() + mix.ring, mix_data() + mix.ring + 1024);
        write_pos = mix.write_pos;
        tick_left = mix.tick_left;
        // The report is taken before player_stop(), which undoes what is checked here.
        playing = m.machine.report();
        player_stop();
    });

    EXPECT_EQ(status, 0);
    // In unsigned 8-bit sound 0x80 is the middle level, so a ring filled with it is silent; zeros
    // would be the lowest level.
    EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [](uint8_t b) { return b == 0x80; }));
    EXPECT_EQ(write_pos, 0);
    EXPECT_EQ(tick_left, 0);
    // Vector 08h is the timer's (IRQ 0) and 0Fh belongs to IRQ 7. The count of 17005 makes the
    // timer interrupt about 70 times a second.
    EXPECT_EQ(playing.vectors_changed, (std::vector<uint8_t>{0x08, 0x0F}));
    EXPECT_EQ(playing.pit_count, 17005u);
    EXPECT_TRUE(playing.speaker_on);
    EXPECT_FALSE(playing.dma_masked[1]);
}

// What a refused start must leave alone: the song, the ring and the machine.
struct Snapshot {
    // The defaulted comparison covers every field, so a value added here is compared without
    // further code, but it must also be added to snapshot() in the same order.
    uint8_t order, row, tick_count;
    uint16_t module_segment, write_pos, tick_left, playing;
    std::vector<uint8_t> ring;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    // The ring is copied, not pointed to, so that a later change in the player's memory cannot
    // alter a snapshot already taken.
    return {seq.order,      seq.row,
            seq.tick_count, seq.module_segment,
            mix.write_pos,  mix.tick_left,
            player.playing, {mix_data() + mix.ring, mix_data() + mix.ring + 1024}};
}

TEST(PlayerStart, IsRefusedWhilePlayingWithNothingChanged) {
    LoggedMachine m;
    int16_t second = 0;
    bool unchanged = false;
    size_t accesses = 1;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        const uint16_t block = load_playing_module();
        ASSERT_EQ(player_start(block, 22050), 0);
        // The wait lets the song move on from its starting state; right after the start, a second
        // start that began afresh could leave the same values and go unnoticed.
        m.wait(pc::from_seconds(0.3));
        pc::cli();  // no interrupt between the two snapshots
        const Snapshot before = snapshot();
        // Counted from here, so that the port accesses of the first start and of the playing are
        // left out.
        const size_t logged = m.log.size();
        second = player_start(block, 22050);
        accesses = m.log.size() - logged;
        unchanged = snapshot() == before;
        // Interrupts go back on before player_stop(), once both snapshots have been compared.
        pc::sti();
        player_stop();
    });

    EXPECT_EQ(second, -1);
    EXPECT_EQ(accesses, 0u);
    EXPECT_TRUE(unchanged);
}

// A module the player cannot play, or a rate it cannot play at: each case breaks one limit of
// the module of playing_module(), whose block holds it exactly.
struct RefusedCase {
    // The damage is done to the module's bytes before they are loaded. Cases about the rate leave
    // the bytes alone and give their own rate instead of 22050.
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint16_t mixing_rate_hz = 22050;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

using test_module::ModuleBuilder;
using Bytes = std::vector<uint8_t>;

// A tick lasts rate * 640 / (tempo * 256) samples. Tempo 1 gives 55125 at 22050 Hz, which still
// fits 16 bits, so that case needs 48000 Hz for its 120000. At 101 Hz and tempo 255 the result is
// 0, and at 102 Hz it is 1. This module starts at tempo 125, but a song can raise its tempo to
// 255, so the rate is refused beforehand.
const RefusedCase kRefused[] = {
    {"SignatureByte0", [](Bytes& m) { m[0] = 'd'; }},
    {"SignatureByte1", [](Bytes& m) { m[1] = 'T'; }},
    {"SignatureByte2", [](Bytes& m) { m[2] = 'N'; }},
    {"SignatureByte3", [](Bytes& m) { m[3] = 0x11; }},
    {"NoChannels", [](Bytes& m) { m[kDsmChannelCount] = 0; }},
    {"SeventeenChannels", [](Bytes& m) { m[kDsmChannelCount] = 17; }},
    {"TwentyChannels", [](Bytes& m) { m[kDsmChannelCount] = 20; }},
    {"SongLength0", [](Bytes& m) { m[kDsmSongLength] = 0; }},
    {"SongLength129", [](Bytes& m) { m[kDsmSongLength] = 129; }},
    {"SongLength200", [](Bytes& m) { m[kDsmSongLength] = 200; }},
    {"SixtyFourSamples", [](Bytes& m) { m[kDsmSampleCount] = 64; }},
    {"OneHundredTwentyNinePatterns", [](Bytes& m) { m[kDsmPatternCount] = 129; }},
    {"Tempo0", [](Bytes& m) { m[kDsmTempo] = 0; }},
    {"TicksBeyondSixteenBits", [](Bytes& m) { m[kDsmTempo] = 1; }, 48000},
    {"MixingRate0", [](Bytes&) {}, 0},
    {"TicksOfNoSampleAtTempo255", [](Bytes&) {}, 101},
    {"OrderNamesAMissingPattern", [](Bytes& m) { m[kDsmOrderList + 1] = 2; }},
    {"NoPlayableOrder", [](Bytes& m) { m[kDsmOrderList] = 0x80, m[kDsmOrderList + 1] = 0xFF; }},
    {"SampleHeaderPastTheBlock", [](Bytes& m) { ModuleBuilder::put_word(m, kDsmTables, 0xF000); }},
    {"SampleDataPastTheBlock",
     [](Bytes& m) {
         const size_t header = ModuleBuilder::sample_header_at(m, 1);
         // The offset counts paragraphs of 16 bytes. The sample's 256 bytes need 16 of them, and
         // this start leaves 15, so the last paragraph falls outside.
         ModuleBuilder::put_word(m, header + kSampleDataOffset, uint16_t(m.size() / 16 - 15));
     }},
    {"LoopPastTheBlock",
     [](Bytes& m) {
         // The sample has 256 bytes, so a loop end one byte further is enough for a refusal.
         ModuleBuilder::put_word(m, ModuleBuilder::sample_header_at(m, 1) + kSampleLoopEnd, 257);
     }},
    {"PatternPastTheBlock",
     [](Bytes& m) { ModuleBuilder::put_word(m, kDsmTables + 2 * 2, uint16_t(m.size() / 16)); }},
    {"RowsPastTheBlock",
     [](Bytes& m) {  // pattern 1 moved to the last paragraph, where its rows cannot end
         // The table holds one word for the sample's header, then one for each pattern, so entry 2
         // is pattern 1.
         ModuleBuilder::put_word(m, kDsmTables + 2 * 2, uint16_t(m.size() / 16 - 1));
     }},
};

class PlayerStartRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(PlayerStartRefuses, WithNothingChanged) {
    std::vector<uint8_t> module = playing_module();
    // Blocks are measured in paragraphs. A size that is no multiple of 16 would leave spare bytes
    // after the module, and the cases that pass the end by little could then fit.
    ASSERT_EQ(module.size() % 16, 0u);
    GetParam().damage(module);
    LoggedMachine m;
    int16_t status = 0;
    bool unchanged = false;
    size_t accesses = 1;
    pc::StateReport after;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        const uint16_t block = load_playing_module(module);
        // Taken after player_init() and the loading, so that the comparison covers player_start()
        // alone.
        const Snapshot before = snapshot();
        const size_t logged = m.log.size();
        status = player_start(block, GetParam().mixing_rate_hz);
        accesses = m.log.size() - logged;
        unchanged = snapshot() == before;
        after = m.machine.report();
    });

    EXPECT_EQ(status, -1);
    EXPECT_EQ(accesses, 0u);
    EXPECT_TRUE(unchanged);
    EXPECT_TRUE(after.vectors_changed.empty());
    // 65536 is the timer's full count, the one it has when nobody has reprogrammed it.
    EXPECT_EQ(after.pit_count, 65536u);
    EXPECT_FALSE(after.speaker_on);
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Limits, PlayerStartRefuses, testing::ValuesIn(kRefused),
                         [](const auto& refused) { return std::string(refused.param.name); });

// Values a well-formed file would not have but that the player can play: it plays them for a
// second, and the machine's checking mode sees it keep to its memory.
const RefusedCase kPlayable[] = {
    {"GlobalVolume0", [](Bytes& m) { m[kDsmGlobalVolume] = 0; }},
    {"SampleVolume200",
     [](Bytes& m) { m[ModuleBuilder::sample_header_at(m, 1) + kSampleVolume] = 200; }},
    {"LoopEndBeyondTheLength",
     [](Bytes& m) {
         // The loop end stays at 256, beyond the new length of 100 but still within the data in
         // the block, so it can be played.
         ModuleBuilder::put_word(m, ModuleBuilder::sample_header_at(m, 1) + kSampleLength, 100);
     }},
    {"EventForChannel9", [](Bytes& m) { m[ModuleBuilder::pattern_at(m, 0) + 2] = 0xC9; }},
    {"InstrumentAboveTheSampleCount", [](Bytes& m) { m[ModuleBuilder::pattern_at(m, 0) + 4] = 7; }},
    {"LowestMixingRate", [](Bytes&) {}, kDsmLowestMixingRateHz},
};

class PlayerStartPlays : public testing::TestWithParam<RefusedCase> {};

TEST_P(PlayerStartPlays, WithinItsMemory) {
    std::vector<uint8_t> module = playing_module();
    GetParam().damage(module);
    LoggedMachine m;
    int16_t status = -1;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        status = player_start(load_playing_module(module), GetParam().mixing_rate_hz);
        // A second of playing lets the interrupts run the sequencer and the mixer; the start alone
        // would not reach the damaged values that are used later.
        m.wait(pc::from_seconds(1));
        player_stop();
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheFormat, PlayerStartPlays, testing::ValuesIn(kPlayable),
                         [](const auto& playable) { return std::string(playable.param.name); });

TEST(PlayerStop, PutsTheTimerAndTheCardBack) {
    LoggedMachine m;
    size_t stopped = 0;
    size_t second_stop_accesses = 1;
    pc::StateReport after;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        ASSERT_EQ(player_start(load_playing_module(), 22050), 0);
        m.wait(pc::from_seconds(0.5));
        player_stop();
        stopped = m.log.size();
        after = m.machine.report();
        // The second stop must find nothing to undo. Touching the timer or the card again could
        // disturb whoever has them by then.
        player_stop();
        second_stop_accesses = m.log.size() - stopped;
    });

    EXPECT_EQ(player_playing(), 0);
    EXPECT_TRUE(after.vectors_changed.empty());
    EXPECT_EQ(after.pit_count, 65536u);
    EXPECT_FALSE(after.speaker_on);
    EXPECT_TRUE(after.dma_masked[1]);
    EXPECT_EQ(after.imr, after.imr_at_boot);
    const std::vector<uint8_t> control = m.writes_to(0x43);
    const std::vector<uint8_t> counts = m.writes_to(0x40);
    // Control word 36h selects counter 0 in mode 3, low byte first. The two zero bytes that follow
    // load a count of 0, which the timer takes as 65536.
    EXPECT_EQ(control.back(), 0x36);
    EXPECT_EQ(std::vector<uint8_t>(counts.end() - 2, counts.end()), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(second_stop_accesses, 0u);
}

TEST(PlayerStop, WithoutAStartDoesNothing) {
    LoggedMachine m;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        // Drops what player_init() itself did at the ports, so that an entry left at the end can
        // come only from player_stop().
        m.log.clear();
        player_stop();
    });
    EXPECT_TRUE(m.log.empty());
}

// The card plays the silent ring once, then the song.
TEST(PlayerStart, TheCardPlaysTheSongAfterTheSilentRing) {
    LoggedMachine m;
    std::vector<uint8_t> played;
    m.machine.on_audio([&](const pc::AudioChunk& chunk) {
        // The card's rate is 1 MHz divided by a whole number: 1000000 / 22050 is cut to 45, so the
        // sound comes out at about 22222 Hz. Chunks at another rate are not the song's.
        if (chunk.rate_millihertz == 1'000'000'000u / 45) {
            played.insert(played.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
    });
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        ASSERT_EQ(player_start(load_playing_module(), 22050), 0);
        m.wait(pc::from_seconds(0.5));
        player_stop();
    });

    ASSERT_GT(played.size(), 2048u);
    // The first 1024 bytes are the ring as player_start() filled it. After them, one byte other
    // than 0x80 is enough to show that mixed sound has arrived.
    EXPECT_TRUE(
        std::all_of(played.begin(), played.begin() + 1024, [](uint8_t b) { return b == 0x80; }));
    EXPECT_NE(std::count(played.begin() + 1024, played.end(), 0x80), long(played.size() - 1024));
}

}  // namespace
