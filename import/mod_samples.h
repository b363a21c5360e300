// A MOD sample as a DSM sample: bytes instead of words, a one-word loop as no loop, at most
// 65,535 bytes, the finetune as the base rate, the volume at most 64.
#pragma once
#include "import/conversion_report.h"
#include "import/dsm_song.h"
#include "import/mod_song.h"

namespace import {

// `number` counts from 1; what the conversion had to change goes into `report`.
DsmSample convert_sample(const ModSample& sample, int number, ConversionReport& report);

}  // namespace import
