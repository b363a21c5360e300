// Interpolation kernels for resampling: a polyphase table per kernel, one row of tap weights for
// each of kPhases fractions of a source sample. A sinc kernel also comes widened, in steps of
// the square root of 2 up to 16 times, its cut-off lowered as much, for samples read faster
// than the output rate: the source's content above the output's Nyquist frequency is then
// filtered out instead of folded back.
//
//     const KernelTable& kernel = kernel_table(Kernel::kSinc8, kernel_widening(k, step));
//     const float* w = kernel.row(phase);   // weights for source samples i - taps/2 + 1 ...
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hq {

enum class Kernel {
    kLinear,  // 2 taps
    kCubic,   // 4 taps, Catmull-Rom
    kSinc8,   // 8 taps, Kaiser-windowed sinc
    kSinc16,  // 16 taps, Kaiser-windowed sinc
};

inline constexpr int kPhaseBits = 9;
inline constexpr uint32_t kPhases = 1u << kPhaseBits;
inline constexpr int kWidenings = 9;  // widths 2^(w/2) for w = 0 to 8: 1 to 16
inline constexpr int kMaxTaps = 128;

int kernel_taps(Kernel kernel);
// How much to widen `kernel` for a step of `step` (32.32 source samples per output frame): the
// smallest w whose width 2^(w/2) is at least the step (at most 8, and no more than
// kMaxTaps taps), 0 for a step up to 1 and for the kernels that do not widen.
int kernel_widening(Kernel kernel, uint64_t step);

class KernelTable {
  public:
    KernelTable(Kernel kernel, int widening);
    int taps() const { return taps_; }
    // The weights at fraction phase / kPhases past source sample i, for the source samples
    // i - taps/2 + 1 to i + taps/2; every row sums to 1.
    const float* row(uint32_t phase) const { return weights_.data() + size_t(phase) * taps_; }

  private:
    int taps_;
    std::vector<float> weights_;
};

// The one table of each kernel and widening, built on first use.
const KernelTable& kernel_table(Kernel kernel, int widening = 0);

}  // namespace hq
