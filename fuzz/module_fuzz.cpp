// Any input, two ways, each on a machine in its checking mode, where an access outside the
// memory the run may use is a fault like any other; a fault aborts, which libFuzzer reports as
// a crash.
// - As the player takes it: the bytes in a DOS block of a machine with a card, handed to
//   player_start with no validator in front. When it starts, two virtual seconds play through
//   the timer interrupt's refill into the card's ring, then player_stop.
// - As dsmplay takes a file: validated, and when it passes, two seconds rendered through
//   mix_render, then one second through the high-quality mix where it takes the rate.
// The input's size picks the mixing rate: the intro's, the ends of dsmplay's range, and the
// edges of what the player takes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "hq/hq_mixer.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "player/lifecycle.h"
#include "player/module_block.h"
#include "player/module_validation.h"
#include "player/offline_render.h"

namespace {

constexpr std::array<uint16_t, 8> kRates{22050, 4000, 11025, 48000, 0, 101, 102, 65535};
constexpr pc::Time kPlayed = 2 * pc::kSecond;

void expect_no_fault(const pc::RunResult& result) {
    if (!result.fault.empty()) {
        std::fprintf(stderr, "machine fault: %s\n", result.fault.c_str());
        std::abort();
    }
}

pc::MachineConfig checking_machine(bool card) {
    pc::MachineConfig config;
    config.sound_blaster.present = card;
    config.check_memory = true;
    config.costs.spin = 100 * pc::kMicrosecond;  // the wait below takes few accesses
    return config;
}

void play_through_the_player(std::span<const uint8_t> module, uint16_t rate_hz) {
    pc::Machine machine(checking_machine(true));
    bool started = false;
    expect_no_fault(machine.run([&] {
        if (player_init() != 0) {
            std::abort();  // the machine has a card
        }
        const auto block = load_module_block(module);
        started = block && player_start(*block, rate_hz) == 0;
    }));
    if (!started) {
        return;
    }
    expect_no_fault(machine.run(
        [] {
            for (;;) {
                pc::spin();
            }
        },
        kPlayed));
    expect_no_fault(machine.run(player_stop));
}

void render_what_validates(std::span<const uint8_t> module, uint16_t rate_hz) {
    if (validate_module(module, rate_hz)) {
        return;
    }
    pc::Machine machine(checking_machine(false));
    std::vector<uint8_t> samples(size_t(kPlayed / pc::kSecond) * rate_hz);
    expect_no_fault(machine.run([&] {
        const auto block = load_module_block(module);
        if (!block || !offline_song_start(*block, rate_hz)) {
            std::abort();  // a module that validates plays
        }
        mix_render(samples);
        // Then one second of the high-quality mix from the start, where it takes the rate.
        if (rate_hz >= hq::kLowestRateHz) {
            restart_offline_song();
            std::vector<int16_t> frames(size_t{2} * rate_hz);
            hq::Mixer hq({.rate_hz = rate_hz});
            hq.render(frames);
        }
    }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint16_t rate_hz = kRates[size % kRates.size()];
    const std::span<const uint8_t> module(data, size);
    play_through_the_player(module, rate_hz);
    render_what_validates(module, rate_hz);
    return 0;
}
