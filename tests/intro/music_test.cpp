// The intro's music hand-over: the block, the copy, and the player calls in their order.
#include <gtest/gtest.h>

#include <algorithm>

#include "intro/intro.h"
#include "intro/music.h"
#include "pc/machine.h"
#include "player/lifecycle.h"

namespace {

// Rounds up to whole paragraphs of 16 bytes: 16 bytes need one, 17 need two.
uint32_t song_paragraphs() {
    return (uint32_t(intro_module_bytes().size()) + 15) / 16;
}

TEST(IntroMusic, PlaysACopyOfTheSongInABlockOfItsOwn) {
    pc::Machine machine;
    // Starts at a value other than the expected 0, so the result has to come from the call.
    int16_t status = 1;
    bool copy_matches = false;
    uint16_t playing = 0;
    pc::StateReport while_playing;
    machine.run([&] {
        status = intro_music_start();
        const std::span<const uint8_t> song = intro_module_bytes();
        // The copy is read at offset 0 of the block's segment, and before the stop, which frees
        // the block and sets the segment to 0.
        const uint8_t* block = pc::host_ptr({0, intro_music.module_segment}, uint32_t(song.size()));
        copy_matches = std::equal(song.begin(), song.end(), block);
        playing = player_playing();
        while_playing = machine.report();
        intro_music_stop();
    });

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(copy_matches);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(while_playing.blocks_allocated, 1u);
    EXPECT_TRUE(while_playing.speaker_on);
    // Taken after the run: the stop must have given back the block, the interrupt vectors and the
    // speaker.
    const pc::StateReport after = machine.report();
    EXPECT_EQ(after.blocks_allocated, 0u);
    EXPECT_TRUE(after.vectors_changed.empty());
    EXPECT_FALSE(after.speaker_on);
    EXPECT_EQ(intro_music.module_segment, 0);
}

TEST(IntroMusic, WithoutACardKeepsTheBlockUntilTheStop) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    pc::Machine machine(config);
    int16_t status = 0;
    uint32_t blocks_before_stop = 0;
    machine.run([&] {
        status = intro_music_start();
        blocks_before_stop = machine.report().blocks_allocated;
        // A failed start still holds its block, so the stop has to be called after a status of -1
        // as well.
        intro_music_stop();
    });

    EXPECT_EQ(status, -1);
    EXPECT_EQ(blocks_before_stop, 1u);
    EXPECT_EQ(machine.report().blocks_allocated, 0u);
    EXPECT_EQ(machine.report().card_bytes_played, 0u);
}

// The largest block DOS would hand out now, found by trying.
uint16_t largest_free_block() {
    // Binary search: a block of `low` paragraphs can be had, one of more than `high` cannot.
    uint16_t low = 0, high = 0xFFFF;
    while (low < high) {
        // Rounds up, so that `low` moves on every success. With 4 and 5 left it tries 5; rounding
        // down would try 4 for ever.
        const uint16_t mid = uint16_t(low + (high - low + 1) / 2);
        if (auto block = pc::dos_allocate(mid)) {
            // Given back at once, so that a probe does not change what the next one finds.
            pc::dos_release(*block);
            low = mid;
        } else {
            high = uint16_t(mid - 1);
        }
    }
    return low;
}

// Takes memory until the largest free block is `paragraphs` long; returns the hog's segment.
uint16_t leave_free(uint16_t paragraphs) {
    uint16_t hog_size =
        uint16_t(largest_free_block() - paragraphs - 2);  // below, for arena headers
    // Starts with a hog that is slightly too small and grows it by one paragraph a round until the
    // free block is down to the wanted size.
    for (;;) {
        const auto hog = pc::dos_allocate(hog_size);
        EXPECT_TRUE(hog.has_value());
        const uint16_t left = largest_free_block();
        if (left <= paragraphs) {
            // Fails if the free block shrank past the wanted size instead of meeting it.
            EXPECT_EQ(left, paragraphs);
            // The hog stays allocated; the caller has to release it.
            return *hog;
        }
        pc::dos_release(*hog);
        ++hog_size;
    }
}

// One row: the shortage, then the expected status and whether the card's ports are used at all.
struct MemoryCase {
    int32_t paragraphs_short;  // how many paragraphs less than the song needs are free
    int16_t status;
    bool card_touched;
};

class IntroMusicMemory : public testing::TestWithParam<MemoryCase> {};

// Exactly the song's paragraphs are enough; one less, and the card is never touched.
TEST_P(IntroMusicMemory, NeedsTheSongRoundedUpToParagraphs) {
    const MemoryCase c = GetParam();
    pc::Machine machine;
    int16_t status = 0;
    uint32_t card_accesses = 0;
    // The mask drops the low four bits, so ports 0x220 to 0x22F all count; 0x22C, for example,
    // gives 0x220.
    machine.on_port_access(
        [&](const pc::PortAccess& a) { card_accesses += (a.port & 0xFF0) == 0x220; });
    machine.run([&] {
        // The hog must be in place before the music starts, and is released last so that the final
        // block count can be 0.
        const uint16_t hog = leave_free(uint16_t(song_paragraphs() - c.paragraphs_short));
        status = intro_music_start();
        intro_music_stop();
        pc::dos_release(hog);
    });

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(card_accesses > 0, c.card_touched);
    EXPECT_EQ(machine.report().blocks_allocated, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, IntroMusicMemory,
                         testing::Values(MemoryCase{0, 0, true}, MemoryCase{1, -1, false}));

}  // namespace
