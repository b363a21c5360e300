// The interpolation loops for processors with AVX2: this file alone is compiled for them
// (hq/CMakeLists.txt), and runs only where the processor has them.
#include "hq/interpolation.h"

#ifdef HQ_HAS_AVX2_VARIANT
#include "hq/interpolation_body.h"

namespace hq {

void interpolate_and_add_avx2(const float* data, uint64_t& position, uint64_t step,
                              KernelRows kernel, float* left, float* right, int frames,
                              RunGains gains) {
    add_interpolated_any(data, position, step, kernel, left, right, frames, gains);
}

}  // namespace hq
#endif
