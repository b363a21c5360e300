// Runs a test body on the offline machine with a module loaded and its song set up.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "player/sequencer.h"
#include "tools/dsmplay/offline_song.h"

inline void with_song(const std::vector<uint8_t>& module, const std::function<void()>& body,
                      uint16_t mixing_rate_hz = 22050) {
    ASSERT_TRUE(run_offline_song(module, mixing_rate_hz, body));
}

// Runs that many sequencer ticks.
inline void run_ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) seq_tick();
}
