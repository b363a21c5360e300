// Any input: validated as dsmplay validates a file; when it passes, set up and played for two
// seconds through the refill's mixing path, at a mixing rate that the input's size picks among
// the low, usual and high ends of what dsmplay accepts, then from the start again for one second
// through the high-quality mix where it takes the rate.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hq/hq_mixer.h"
#include "player/mixer.h"
#include "player/module_validation.h"
#include "player/offline_render.h"
#include "tools/dsmplay/offline_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::array<uint16_t, 4> kRates{22050, 4000, 11025, 48000};
    const uint16_t rate = kRates[size % kRates.size()];
    const std::span<const uint8_t> module(data, size);
    if (validate_module(module, rate)) return 0;
    std::vector<uint8_t> samples(2 * size_t(rate));
    run_offline_song(module, rate, [&] {
        mix_render(samples);
        if (rate >= kHqLowestRateHz) {
            restart_offline_song();
            std::vector<int16_t> frames(2 * size_t(rate));
            HqMixer hq({.rate_hz = rate});
            hq.render(frames);
        }
    });
    return 0;
}
