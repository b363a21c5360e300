// The offline player's machine: no sound card, nothing that costs virtual time.
#include "tools/dsmplay/offline_song.h"

#include "pc/machine.h"
#include "player/mixer.h"
#include "player/module_block.h"
#include "player/sequencer.h"

bool run_offline_song(std::span<const uint8_t> module, uint16_t mixing_rate_hz,
                      const std::function<void()>& body) {
    pc::MachineConfig config;
    config.sound_blaster.present = false;
    pc::Machine machine(config);
    bool loaded = false;
    machine.run([&] {
        const auto segment = load_module_block(module);
        if (!segment) {
            return;
        }
        seq_reset();
        mix_reset();
        if (!seq_check_module(*segment)) {
            return;
        }
        seq.mixing_rate = mixing_rate_hz;
        restart_offline_song();
        loaded = true;
        body();
    });
    return loaded;
}

void restart_offline_song() {
    seq_setup_song(seq.mixing_rate);
    mix_build_volume_table();
    mix_build_clip_table(mix.amplification);
    mix_reset_ring();
}
