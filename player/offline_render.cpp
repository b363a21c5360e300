// Offline rendering through the refill's own mixing and conversion.
#include <algorithm>
#include <cstring>

#include "player/mix_produce.h"
#include "player/mixer.h"

void mix_render(std::span<uint8_t> out) {
    while (!out.empty()) {
        const uint16_t n = uint16_t(std::min<size_t>(out.size(), kMixMaxChunk));
        mix_produce(n);
        mix_convert(0, 0, n);
        std::memcpy(out.data(), mix_data() + mix.ring, n);
        out = out.subspan(n);
    }
}
