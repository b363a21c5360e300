// Test support for the player's entry points: a small module that plays at once, loaded into a
// block of the machine's memory.
#pragma once
#include <cstdint>
#include <vector>

#include "player/lifecycle.h"
#include "player/module_block.h"
#include "tests/player/module_builder.h"

// Four channels, one looping sample at volume 48, notes on the first rows of two patterns.
inline std::vector<uint8_t> playing_module() {
    test_module::ModuleBuilder b;
    b.orders = {0, 1};
    std::vector<int8_t> wave(256);
    for (size_t i = 0; i < wave.size(); ++i) {
        wave[i] = int8_t(i < 128 ? 90 : -90);
    }
    const uint8_t s = b.add_sample({.data = wave, .loop_start = 0, .loop_end = 256, .volume = 48});
    b.event(0, 0, 0, {.note = 25, .instrument = s});
    b.event(0, 16, 1, {.note = 32, .instrument = s});
    b.event(1, 0, 2, {.note = 37, .instrument = s});
    return b.build();
}

// The module's block segment; the test fails when it does not fit.
inline uint16_t load_playing_module(const std::vector<uint8_t>& module = playing_module()) {
    const std::optional<uint16_t> block = load_module_block(module);
    EXPECT_TRUE(block.has_value());
    return block.value_or(0);
}
