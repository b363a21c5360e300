// dsmplay's machine: a module as large as the player's paragraph addresses reach loads at the
// top of real-mode memory and plays reading nothing outside its block.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/program.h"
#include "playback/offline_song.h"
#include "player/module_block.h"
#include "player/module_validation.h"
#include "player/offline_render.h"
#include "tests/player/module_builder.h"

namespace playback {
namespace {

using namespace test_module;

TEST(PlayerMachine, TheLargestModulePlaysWithinItsBlock) {
    ModuleBuilder b;
    b.channels = 16;
    for (int s = 0; s < 16; ++s) {
        b.add_sample({.data = ramp(59000), .loop_start = 58000, .loop_end = 59000});
        b.event(0, 0, uint8_t(s), {.note = uint8_t(13 + s * 3), .instrument = uint8_t(s + 1)});
    }
    std::vector<uint8_t> module = b.build();
    ASSERT_LE(module.size(), largest_module_bytes());
    module.resize(largest_module_bytes());  // the last sample ends near segment FFFFh
    ASSERT_FALSE(validate_module(module, 22050));

    pc::MachineConfig config = player_machine_config(false);
    config.check_memory = true;
    pc::Machine machine(config);
    std::vector<uint8_t> samples(22050);
    std::optional<uint16_t> segment;
    const pc::RunResult run = machine.run([&] {
        segment = load_module_block(module);
        if (segment && offline_song_start(*segment, 22050)) {
            mix_render(samples);
        }
    });
    EXPECT_EQ(run.fault, "");
    ASSERT_TRUE(segment);
    EXPECT_EQ(*segment + module.size() / 16, 0xFFFFu);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](uint8_t v) { return v != 0x80; }));
}

// A song whose run crashes the machine is not taken for one that played: the caller hears of it
// with the machine's own message.
TEST(PlayerMachine, ARunThatCrashesTheMachineIsAFailure) {
    ModuleBuilder b;
    b.add_sample({.data = ramp(1000)});
    const auto ran = run_offline_song(b.build(), 22050, [] {
        pc::poke16(pc::ivt_entry(0x08), 0x1234);  // the timer's next tick goes nowhere
        pc::poke16(pc::ivt_entry(0x08) + 2, 0x5678);
        for (;;) {
            pc::spin();
        }
    });
    ASSERT_FALSE(ran);
    EXPECT_NE(ran.error().message.find("5678:1234"), std::string::npos) << ran.error().message;
}

}  // namespace
}  // namespace playback
