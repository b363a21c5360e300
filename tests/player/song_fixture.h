// Runs a test body on a machine with no card, a module loaded and its song set up for offline
// rendering (player/offline_render.h). The machine is in its checking mode, so every test that
// plays a song also shows that the player keeps to the module's block and its own data.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pc/machine.h"
#include "player/module_block.h"
#include "player/offline_render.h"
#include "player/sequencer.h"

inline void with_song(const std::vector<uint8_t>& module, const std::function<void()>& body,
                      uint16_t mixing_rate_hz = 22050) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    config.check_memory = true;
    pc::Machine machine(config);
    bool started = false;
    const pc::RunResult result = machine.run([&] {
        const auto segment = load_module_block(module);
        started = segment && offline_song_start(*segment, mixing_rate_hz);
        if (started) {
            body();
        }
    });
    ASSERT_TRUE(started);
    ASSERT_EQ(result.fault, "");
}

// Runs that many sequencer ticks.
inline void run_ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        seq_tick();
    }
}
