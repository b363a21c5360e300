// Reading a sample through a kernel: the values of a run at a fixed step, added to both sides
// at gains that move linearly. The work is done by the widest instructions the processor has
// (AVX2 where it has it); every variant gives a frame the same value whether it is made alone or
// among others, and the same value as every other variant.
//
//     uint64_t at = position + shift;   // 32.32; data + (at >> 32) is the first tap's sample
//     interpolate_and_add(data, at, step, kernel_table(kernel, widening), left, right,
//                            frames, {.left = 0.5f, .right = 0.25f});
#pragma once
#include <cstdint>

#include "hq/kernel.h"

namespace hq {

// Frame f of a run is added at left + left_slope x f and right + right_slope x f.
struct RunGains {
    float left = 0;
    float right = 0;
    float left_slope = 0;
    float right_slope = 0;
};

// Adds `frames` interpolated values to `left` and `right` and advances `position` by `step`
// for each.
void interpolate_and_add(const float* data, uint64_t& position, uint64_t step,
                         const KernelTable& kernel, float* left, float* right, int frames,
                         RunGains gains);

// A kernel table as the variants take it, in plain values: the AVX2 variant's file calls no
// inline function that the other files share, so none compiled for AVX2 can stand in for theirs.
struct KernelRows {
    const float* rows;  // KernelTable::row(0)
    int taps;
    int phase_bits;
    bool interpolates;
};

// The variants, for the dispatch.
void interpolate_and_add_portable(const float* data, uint64_t& position, uint64_t step,
                                  KernelRows kernel, float* left, float* right, int frames,
                                  RunGains gains);
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define HQ_HAS_AVX2_VARIANT 1
void interpolate_and_add_avx2(const float* data, uint64_t& position, uint64_t step,
                              KernelRows kernel, float* left, float* right, int frames,
                              RunGains gains);
#endif

}  // namespace hq
