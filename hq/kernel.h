// Interpolation kernels for resampling: a polyphase table per kernel, one row of tap weights for
// each of kHqPhases fractions of a source sample.
//
//     const HqKernelTable& kernel = hq_kernel_table(HqKernel::kSinc8);
//     const float* w = kernel.row(phase);   // weights for source samples i - taps/2 + 1 ...
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class HqKernel {
    kLinear,  // 2 taps
    kCubic,   // 4 taps, Catmull-Rom
    kSinc8,   // 8 taps, Kaiser-windowed sinc
    kSinc16,  // 16 taps, Kaiser-windowed sinc
};

inline constexpr int kHqPhaseBits = 9;
inline constexpr uint32_t kHqPhases = 1u << kHqPhaseBits;
inline constexpr int kHqMaxTaps = 16;

int hq_kernel_taps(HqKernel kernel);

class HqKernelTable {
  public:
    explicit HqKernelTable(HqKernel kernel);
    int taps() const { return taps_; }
    // The weights at fraction phase / kHqPhases past source sample i, for the source samples
    // i - taps/2 + 1 to i + taps/2; every row sums to 1.
    const float* row(uint32_t phase) const { return weights_.data() + size_t(phase) * taps_; }

  private:
    int taps_;
    std::vector<float> weights_;
};

// The one table of each kernel, built on first use.
const HqKernelTable& hq_kernel_table(HqKernel kernel);
