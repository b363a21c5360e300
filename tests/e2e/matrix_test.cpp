// The whole show across a matrix of machines: with and without a card, at every base port, on
// every DMA/IRQ pair and DSP version, with too little memory, and with a key pressed during the
// start-up pauses. The card must play the silent ring and then the song as rendered offline,
// from the start to the key, and after the key the machine must be as the show found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "intro/intro.h"
#include "pc/machine.h"
#include "playback/offline_song.h"
#include "player/offline_render.h"
#include "player/sb_driver.h"

namespace {

constexpr double kCardRate = 1'000'000.0 / 45;  // what the card plays for 22,050 Hz
constexpr uint32_t kMusicRateMillihertz = 1'000'000'000u / 45;
constexpr size_t kSilentRing = 1024;  // the card plays the cleared ring before the song
constexpr double kRenderedSeconds = 5.0;

struct ShowCase {
    std::string name;
    pc::MachineConfig config;
    double key_at_seconds;
    bool music;
    bool key_during_pauses = false;
};

// The first seconds of the song as dsmplay renders it offline at 22,050 Hz.
const std::vector<uint8_t>& rendered_song() {
    static const std::vector<uint8_t> song = [] {
        std::vector<uint8_t> samples(size_t(kRenderedSeconds * 22050));
        EXPECT_TRUE(
            playback::run_offline_song(intro_module_bytes(), 22050, [&] { mix_render(samples); }));
        return samples;
    }();
    return song;
}

void PrintTo(const ShowCase& show, std::ostream* out) {
    *out << show.name;
}

pc::MachineConfig with_card(uint16_t port, uint8_t irq, uint8_t dma, uint16_t version) {
    pc::MachineConfig config;
    config.sound_blaster = {true, port, irq, dma, version};
    return config;
}

pc::MachineConfig without_card() {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    return config;
}

pc::MachineConfig with_memory_kb(uint32_t kb) {
    pc::MachineConfig config;
    config.memory_kb = kb;
    return config;
}

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::vector<ShowCase> show_cases() {
    std::vector<ShowCase> cases;
    cases.push_back({"NoCard", without_card(), 5.0, false});
    cases.push_back({"TooLittleMemory", with_memory_kb(256), 5.0, false});
    cases.push_back({"KeyDuringPauses", with_card(0x220, 7, 1, 0x0201), 0.5, true, true});
    for (uint16_t port : kSbBasePorts) {
        cases.push_back({"Port" + hex(port), with_card(port, 7, 1, 0x0201), 5.0, true});
    }
    for (uint8_t dma : kSbDmaCandidates) {
        for (uint8_t irq : kSbIrqCandidates) {
            cases.push_back({"Dma" + std::to_string(dma) + "Irq" + std::to_string(irq),
                             with_card(0x220, irq, dma, 0x0201), 5.0, true});
        }
    }
    for (uint16_t version : std::array<uint16_t, 5>{0x0105, 0x0200, 0x0201, 0x0302, 0x0405}) {
        cases.push_back({"Dsp" + hex(version), with_card(0x220, 5, 3, version), 5.0, true});
    }
    return cases;
}

class ShowMatrix : public testing::TestWithParam<ShowCase> {};

TEST_P(ShowMatrix, RunsAndPutsEverythingBack) {
    const ShowCase& c = GetParam();
    pc::Machine machine(c.config);
    // The detection's test sounds play at 8000 Hz; the music at the rate for 22,050 Hz.
    pc::Time music_start = -1;
    std::vector<uint8_t> music;
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        if (chunk.rate_millihertz != kMusicRateMillihertz) {
            return;
        }
        if (music_start < 0) {
            music_start = chunk.first;
        }
        music.insert(music.end(), chunk.bytes.begin(), chunk.bytes.end());
    });
    pc::Time graphics_at = -1;  // the first frame in mode 13h
    machine.on_frame([&](const pc::Frame& frame) {
        if (frame.mode == 0x13 && graphics_at < 0) {
            graphics_at = frame.time;
        }
    });
    const pc::Time key_at = pc::from_seconds(c.key_at_seconds);
    machine.schedule_key(key_at, pc::keys::kSpace);
    const pc::RunResult result = machine.run(intro_main, key_at + pc::from_seconds(5));
    ASSERT_TRUE(result.fault.empty()) << result.fault;
    ASSERT_TRUE(result.program_ended);
    ASSERT_GE(graphics_at, 0) << "the show reached mode 13h";
    ASSERT_EQ(c.key_during_pauses, key_at < graphics_at);

    const pc::StateReport state = machine.report();
    EXPECT_EQ(state.video_mode, 0x03);
    EXPECT_TRUE(state.vectors_changed.empty());
    EXPECT_EQ(state.imr, state.imr_at_boot);
    EXPECT_EQ(state.pit_count, 65536u);
    EXPECT_EQ(state.dma_masked, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(state.blocks_allocated, 0u);
    EXPECT_FALSE(state.speaker_on);

    if (!c.music) {
        EXPECT_EQ(state.card_bytes_played, 0u);
        EXPECT_EQ(music_start, -1);
    } else if (!c.key_during_pauses) {
        // From the start to the key, then at most a pass of the loop and the stop.
        ASSERT_GE(music_start, 0);
        const double until_key = pc::to_seconds(key_at - music_start) * kCardRate;
        EXPECT_GE(double(music.size()), until_key);
        EXPECT_LE(double(music.size()), until_key + 0.05 * kCardRate);
        ASSERT_GT(music.size(), kSilentRing);
        EXPECT_TRUE(std::all_of(music.begin(), music.begin() + kSilentRing,
                                [](uint8_t b) { return b == 0x80; }));
        const std::vector<uint8_t>& song = rendered_song();
        ASSERT_GE(song.size(), music.size() - kSilentRing);
        EXPECT_TRUE(std::equal(music.begin() + kSilentRing, music.end(), song.begin()))
            << "the card played the song as rendered";
    } else {
        // The key waits in the buffer: the music starts and stops without a pass of the loop.
        EXPECT_GT(music.size(), 0u);
        EXPECT_LT(double(music.size()), 0.5 * kCardRate);
    }

    const uint32_t ticks_at_exit = state.bios_ticks;
    machine.run(
        [] {
            for (;;) {
                pc::spin();
            }
        },
        pc::from_seconds(1));
    EXPECT_NEAR(double(machine.report().bios_ticks - ticks_at_exit), 18.2, 1.0)
        << "the BIOS clock counts again";
}

INSTANTIATE_TEST_SUITE_P(Machines, ShowMatrix, testing::ValuesIn(show_cases()),
                         [](const testing::TestParamInfo<ShowCase>& show) {
                             return show.param.name;
                         });

}  // namespace
