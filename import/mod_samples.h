// A MOD sample as a DSM sample: bytes instead of words, a one-word loop as no loop, at most
// 65,535 bytes, the finetune as the base rate, the volume at most 64, and laid out so that the
// player plays it as the tracker does.
#pragma once
#include "import/conversion_report.h"
#include "import/dsm_song.h"
#include "import/mod_song.h"

namespace import {

// How the tracker that wrote the song plays a looping sample: through from its start (the
// 31-sample trackers) or its loop alone (the 15-sample Soundtrackers).
enum class LoopPlay { kFromStart, kLoopOnly };

// `number` counts from 1; what the conversion had to change goes into `report`.
DsmSample convert_sample(const ModSample& sample, int number, LoopPlay play,
                         ConversionReport& report);

// The MOD sample's loop in bytes, if it has one: [start, end) within its data.
struct ModLoop {
    size_t start = 0;
    size_t end = 0;
};
std::optional<ModLoop> mod_loop(const ModSample& sample);

}  // namespace import
