// A MOD built in code, converted, and played tick by tick through the player.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "import/import.h"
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
