// A MOD built in code, converted, and played tick by tick through the player.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "import/import.h"
#include "import/mod_pitch.h"
#include "pc/program.h"
#include "player/mixer.h"
#include "player/module_validation.h"
#include "tests/import/mod_builder.h"
#include "tests/player/song_fixture.h"

inline import::ImportedSong convert(const test_mod::ModBuilder& b) {
    auto imported = import::import_song(b.build());
    if (!imported) {
        ADD_FAILURE() << imported.error().message;
        return {};
    }
    import::ImportedSong song = *std::move(imported);
    if (auto fault = validate_module(song.dsm, 22050)) {
        ADD_FAILURE() << "conversion is not a valid module: " << *fault;
    }
    return song;
}

// What `field` of channel `channel` reads after each of the first `ticks` ticks.
template <class Field>
std::vector<int> per_tick(const test_mod::ModBuilder& b, int channel, int ticks, Field field) {
    std::vector<int> values;
    with_song(convert(b).dsm, [&] {
        for (int t = 0; t < ticks; ++t) {
            seq_tick();
            values.push_back(int(field(seq.channels[size_t(channel)])));
        }
    });
    return values;
}

// As per_tick, with the player's mixer running over each tick's samples, so that positions
// move as they do when the song plays; the values are read at the end of each tick.
template <class Field>
std::vector<int> per_played_tick(const test_mod::ModBuilder& b, int channel, int ticks,
                                 Field field) {
    std::vector<int> values;
    with_song(convert(b).dsm, [&] {
        for (int t = 0; t < ticks; ++t) {
            mix_tick_if_due();
            mix_produce(mix.tick_left);
            values.push_back(int(field(seq.channels[size_t(channel)])));
        }
    });
    return values;
}

inline constexpr int kSilent = -1000;

// The sample byte at the channel's position, or kSilent once it has run past its sample's end.
inline int playing_byte(const Channel& c) {
    if (c.sample_end == 0 || c.position >= c.sample_end) {
        return kSilent;
    }
    return reinterpret_cast<const int8_t*>(
        pc::host_ptr({0, c.sample_segment}, c.sample_end))[c.position];
}

// The period the player gives a MOD note of that finetune: the effect tests follow periods
// in the player's own units.
inline int player_period(uint16_t mod_period, int8_t finetune = 0) {
    return seq_note_period(import::nearest_note(mod_period).note,
                           import::finetune_base_rate(finetune));
}

inline std::vector<int> heard_periods(const test_mod::ModBuilder& b, int ticks, int channel = 0) {
    return per_tick(b, channel, ticks, [](const Channel& c) { return c.output_period; });
}

// A module with one looping sample of 64 bytes, for the effect tests.
inline test_mod::ModBuilder one_sample_mod() {
    test_mod::ModBuilder b;
    b.samples.push_back(
        {.data = test_mod::ramp(64), .loop_start_words = 0, .loop_length_words = 32});
    return b;
}
