// The mixer's inner loop: adds `run` output samples of one channel into consecutive words.
#pragma once
#include <cstdint>

// `row` points at the channel's row of the volume table; the position is 16.16 and is not
// returned (the caller advances it by step x run).
void mix_run(const uint8_t* row, const uint8_t* sample, uint32_t position, uint32_t step,
             uint8_t* words, uint32_t run);
