// The mixing half of a refill, shared by the refill and offline rendering.
#pragma once
#include <cstdint>

// Presets `count` words of the mix buffer to 8000h and mixes them, running sequencer ticks as
// their samples come due. `count` is 1 to 1022.
void mix_produce(uint16_t count);
