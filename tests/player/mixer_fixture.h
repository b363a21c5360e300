// A machine with the player's data area and one sample of chosen bytes in memory, for the mixer
// tests: channels point at the sample and the mix buffer is read back as signed sums. The machine
// is in its checking mode, so a channel that reaches past its sample's block fails the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "pc/machine.h"
#include "pc/program.h"
#include "player/mixer.h"
#include "player/sequencer.h"

inline void with_mixer(const std::vector<int8_t>& sample,
                       const std::function<void(uint16_t segment)>& body) {
    pc::MachineConfig config;
    config.check_memory = true;
    pc::Machine machine(config);
    const pc::RunResult result = machine.run([&] {
        mix.global_volume = 255;
        mix_build_volume_table();
        mix_build_clip_table(64);
        const uint16_t segment = *pc::dos_allocate(uint16_t(sample.size() / 16 + 1));
        std::memcpy(pc::host_ptr({0, segment}, uint32_t(sample.size())), sample.data(),
                    sample.size());
        body(segment);
    });
    ASSERT_EQ(result.fault, "");
}

// The sums in the first `count` words of the mix buffer, less the 8000h bias.
inline std::vector<int> mix_sums(int count) {
    std::vector<int> sums;
    sums.reserve(size_t(count));
    const uint8_t* words = mix_data() + mix.buffer;
    for (size_t i = 0; i < size_t(count); ++i) {
        sums.push_back((words[2 * i] | words[2 * i + 1] << 8) - 0x8000);
    }
    return sums;
}

inline void preset_mix_buffer(int count) {
    uint8_t* words = mix_data() + mix.buffer;
    for (size_t i = 0; i < size_t(count); ++i) {
        words[2 * i] = 0x00;
        words[2 * i + 1] = 0x80;
    }
}
