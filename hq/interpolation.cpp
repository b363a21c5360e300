// The portable variant of the interpolation loops, and the choice of variant.
#include "hq/interpolation.h"

#include "hq/interpolation_body.h"

namespace hq {

// Instantiates the shared loops under this file's own compiler flags; on return the position has
// moved on by frames x step.
void interpolate_and_add_portable(const float* data, uint64_t& position, uint64_t step,
                                  KernelRows kernel, float* left, float* right, int frames,
                                  RunGains gains) {
    add_interpolated_any(data, position, step, kernel, left, right, frames, gains);
}

void interpolate_and_add(const float* data, uint64_t& position, uint64_t step,
                         const KernelTable& kernel, float* left, float* right, int frames,
                         RunGains gains) {
    // Holds a pointer to the table's rows, not a copy, so the table must outlive the call.
    const KernelRows rows{kernel.row(0), kernel.taps(), kernel.phase_bits(), kernel.interpolates()};
#ifdef HQ_HAS_AVX2_VARIANT
    // The processor is asked once, on the first call, and later calls reuse the answer.
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) {
        return interpolate_and_add_avx2(data, position, step, rows, left, right, frames, gains);
    }
#endif
    // Reached when the processor lacks AVX2, and always where the build has no such variant.
    interpolate_and_add_portable(data, position, step, rows, left, right, frames, gains);
}

}  // namespace hq
