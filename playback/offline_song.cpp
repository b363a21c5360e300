// The offline player's machine: no sound card, nothing that costs virtual time.
#include "playback/offline_song.h"

#include <string>

#include "playback/messages.h"
#include "player/module_block.h"
#include "player/offline_render.h"

namespace playback {
namespace {

// The player's 64 KiB data area and the card's test sound: the image areas the player asks for.
constexpr uint32_t kPlayerImageKb = 65;

}  // namespace

pc::MachineConfig player_machine_config(bool sound_card) {
    pc::MachineConfig config;
    config.sound_blaster.present = sound_card;
    config.memory_kb = pc::kRealModeMemoryKb;
    config.image_kb = kPlayerImageKb;
    return config;
}

uint32_t largest_module_bytes() {
    return pc::largest_dos_block_bytes(player_machine_config(false));
}

base::Result<void> run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                                    const std::function<void()>& body) {
    pc::Machine machine(player_machine_config(false));
    std::string_view refusal;
    const pc::RunResult run = machine.run([&] {
        const auto segment = load_module_block(module);
        if (!segment) {
            refusal = kNoRoomMessage;
        } else if (!offline_song_start(*segment, mixing_rate_hz)) {
            refusal = kRefusedMessage;
        } else {
            body();
        }
    });
    if (!run.fault.empty()) {
        return base::Error{run.fault};
    }
    if (!refusal.empty()) {
        return base::Error{std::string(refusal)};
    }
    return {};
}

}  // namespace playback
