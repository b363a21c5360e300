// Any input: validated as dsmplay validates a file; when it passes, set up and played for two
// seconds through the refill's mixing path.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "player/mixer.h"
#include "player/module_validation.h"
#include "tools/dsmplay/offline_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> module(data, size);
    if (validate_module(module, 22050)) return 0;
    std::vector<uint8_t> samples(2 * 22050);
    run_offline_song(module, 22050, [&] { mix_render(samples); });
    return 0;
}
