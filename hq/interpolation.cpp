// The portable variant of the interpolation loops, and the choice of variant.
#include "hq/interpolation.h"

#include "hq/interpolation_body.h"

void hq_interpolate_portable(const float* data, uint64_t& position, uint64_t step,
                             const float* rows, int taps, float* out, int frames) {
    interpolate_any(data, position, step, rows, taps, out, frames);
}

void hq_interpolate(const float* data, uint64_t& position, uint64_t step,
                    const HqKernelTable& kernel, float* out, int frames) {
#ifdef HQ_HAS_AVX2_VARIANT
    static const bool avx2 =
        __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    if (avx2) {
        return hq_interpolate_avx2(data, position, step, kernel.row(0), kernel.taps(), out,
                                   frames);
    }
#endif
    hq_interpolate_portable(data, position, step, kernel.row(0), kernel.taps(), out, frames);
}
