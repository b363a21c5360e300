// Reading a sample through a kernel: the output values of a run at a fixed step. The work is
// done by the widest instructions the processor has (AVX2 with fused multiply-adds where it has
// them); every variant gives a frame the same value whether it is made alone or among others.
//
//     uint64_t at = position + shift;   // 32.32; data + (at >> 32) is the first tap's sample
//     hq_interpolate(data, at, step, hq_kernel_table(kernel, widening), values, frames);
#pragma once
#include <cstdint>

#include "hq/kernel.h"

// Writes `frames` interpolated values to `out` and advances `position` by `step` for each.
void hq_interpolate(const float* data, uint64_t& position, uint64_t step,
                    const HqKernelTable& kernel, float* out, int frames);

// The variants, for the dispatch and for tests that compare them. They take the table's rows
// (HqKernelTable::row(0)) and taps as plain values: the AVX2 variant's file calls no inline
// function that the other files share, so none compiled for AVX2 can stand in for theirs.
void hq_interpolate_portable(const float* data, uint64_t& position, uint64_t step,
                             const float* rows, int taps, float* out, int frames);
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define HQ_HAS_AVX2_VARIANT 1
void hq_interpolate_avx2(const float* data, uint64_t& position, uint64_t step, const float* rows,
                         int taps, float* out, int frames);
#endif
