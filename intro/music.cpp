// Hands the built-in song to the player and takes it back.
#include "intro/music.h"

#include "intro/intro.h"
#include "pc/program.h"
#include "pc/program_state.h"
#include "player/lifecycle.h"
#include "player/module_block.h"

constinit thread_local IntroMusic intro_music;

namespace {
const bool intro_music_kept = pc::keep_with_program([]() -> IntroMusic& { return intro_music; });
}  // namespace

// The block is the song's length rounded up to paragraphs, and the player gets a copy of it.
int16_t intro_music_start() {
    const std::optional<uint16_t> block = load_module_block(intro_module_bytes());
    if (!block) {
        return -1;
    }
    intro_music.module_segment = *block;
    if (player_init() != 0) {
        return -1;
    }
    return player_start(intro_music.module_segment, kIntroMixingRateHz);
}

int16_t intro_music_stop() {
    player_stop();
    if (intro_music.module_segment != 0) {
        pc::dos_release(intro_music.module_segment);
        intro_music.module_segment = 0;
    }
    return 0;
}
