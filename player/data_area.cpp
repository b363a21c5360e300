// The mixer's state and the player's 64 KiB data area in the program's image.
#include "pc/program.h"
#include "player/mixer.h"

MixState mix;

namespace {

constexpr uint32_t kMixDataBytes = 0x10000;

}  // namespace

void mix_reset() {
    mix = MixState{};
}

uint16_t mix_data_segment() {
    return pc::image_area("player.data", kMixDataBytes);
}

uint8_t* mix_data() {
    return pc::host_ptr({0, mix_data_segment()}, kMixDataBytes);
}
