// Lays out a song and its sample data as a DSM module, byte for byte the same on every run.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/song/song.h"

// The largest module the intro carries.
inline constexpr size_t kMaxModuleBytes = 65536;

// samples[n - 1] is the data of instrument n (empty for an unused slot). Written by import's
// DSM writer: the header comes first, then the 31 sample headers 64 bytes apart, the patterns
// and the sample data, each starting on a paragraph. Throws SongError (line 0) when the module
// would exceed kMaxModuleBytes.
std::vector<uint8_t> write_module(const Song& song,
                                  const std::array<SampleData, kSampleSlots>& samples);
