// The offline player's machine: no sound card, nothing that costs virtual time.
#include "tools/dsmplay/offline_song.h"

#include "pc/machine.h"
#include "player/module_block.h"
#include "player/offline_render.h"

bool run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                      const std::function<void()>& body) {
    pc::MachineConfig config;
    // With no card present, nothing but the body asks the player for sound.
    config.sound_blaster.present = false;
    pc::Machine machine(config);
    bool loaded = false;
    machine.run([&] {
        // A block that does not load and a song that does not start end alike: the body is skipped
        // and the caller gets false.
        const auto segment = load_module_block(module);
        if (!segment || !offline_song_start(*segment, mixing_rate_hz)) {
            return;
        }
        // Set before the body runs, so the result speaks of the loading alone and not of how the
        // body fared.
        loaded = true;
        body();
    });
    return loaded;
}
