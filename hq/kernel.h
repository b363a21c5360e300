// Interpolation kernels for resampling: a polyphase table per kernel, one row of tap weights for
// each of many fractions of a source sample. The kernels of up to 16 taps have 2^13 rows (512 KB
// for 16 taps, a row a cache line), and a frame takes the row below its fraction or the one
// above, at random in proportion to its distance from each (interpolation_body.h), so that the
// rows' spacing adds only faint noise. The longer kernels, whose tables would not fit a cache so,
// have 128 rows, each with its step to the next, and the weights at any fraction are interpolated
// between two. A sinc kernel also comes widened, in steps of an eighth of an octave up to 16
// times, its cut-off lowered as much, for samples read faster than the output rate: the source's
// content above the output's Nyquist frequency is then filtered out instead of folded back.
//
//     const KernelTable& kernel = kernel_table(Kernel::kSinc16, kernel_widening(k, step));
//     const float* w = kernel.row(fraction >> (32 - kernel.phase_bits()));
//     // weights for the source samples i - (taps - 1) / 2 ... i + taps / 2, and with
//     // kernel.interpolates() their steps to the next row after them
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace hq {

enum class Kernel {
    kNearest,  // 1 tap: the sample at the position's whole part, as the player itself reads it
    kLinear,   // 2 taps
    kCubic,    // 4 taps, Catmull-Rom
    kSinc8,    // 8 taps, Kaiser-windowed sinc: the cheapest sinc
    kSinc16,   // 16 taps, Kaiser-windowed sinc: images and aliases 90 dB down
    kSinc32,   // 32 taps, Kaiser-windowed sinc: the widest band and the deepest stop band
};

inline constexpr std::array kKernels{Kernel::kNearest, Kernel::kLinear, Kernel::kCubic,
                                     Kernel::kSinc8,   Kernel::kSinc16, Kernel::kSinc32};

// The kernel's name as the command line and the figures give it: "nearest", "linear", "cubic",
// "sinc8", "sinc16", "sinc32".
std::string_view kernel_name(Kernel kernel);
std::optional<Kernel> kernel_named(std::string_view name);

// The rows of the fine tables: a frame is placed up to 1/8,192 of a source sample from where it
// lies, which beside a pure tone at half the sample's Nyquist frequency adds noise 81 dB below
// it in all, spread thinly enough that no component of it comes within 90 dB of the tone.
inline constexpr int kFinePhaseBits = 13;
inline constexpr int kMaxFineTaps = 16;
// The rows of the tables interpolated between rows.
inline constexpr int kCoarsePhaseBits = 7;
inline constexpr int kWideningsPerOctave = 8;
inline constexpr int kWidenings = 4 * kWideningsPerOctave + 1;  // widths 1 to 16
inline constexpr int kMaxTaps = 256;

int kernel_taps(Kernel kernel);
// How much to widen `kernel` for a step of `step` (32.32 source samples per output frame): the
// smallest w whose width 2^(w/8) is at least the step (so that no frequency below 0.8 of the
// output's Nyquist frequency loses more than 1.5 dB to the widening), at most 32 and no more
// than kMaxTaps taps; 0 for a step up to 1 and for the kernels that do not widen.
int kernel_widening(Kernel kernel, uint64_t step);

// Allocates on 64-byte cache lines, so that a row of 16 weights is one line.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};
    CacheLineAllocator() = default;
    template <class U>
    explicit CacheLineAllocator(const CacheLineAllocator<U>& /*other*/) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, size_t /*n*/) { ::operator delete(p, kLine); }
    friend bool operator==(CacheLineAllocator /*a*/, CacheLineAllocator /*b*/) { return true; }
};

class KernelTable {
  public:
    KernelTable(Kernel kernel, int widening);
    int taps() const { return taps_; }
    // The table's rows: 2^phase_bits, for the fractions the top bits of a 32-bit fraction pick.
    int phase_bits() const { return phase_bits_; }
    // Whether each row's weights are followed by their steps to the next row, for the weights
    // between two rows.
    bool interpolates() const { return interpolates_; }
    // The weights at fraction phase / 2^phase_bits past source sample i, for the source samples
    // i - (taps - 1) / 2 to i + taps / 2. Every row sums to 1, and so does every row between two.
    const float* row(uint32_t phase) const {
        return weights_.data() + size_t(phase) * size_t(taps_) * (interpolates_ ? 2 : 1);
    }

  private:
    int taps_;
    bool interpolates_;
    int phase_bits_;
    std::vector<float, CacheLineAllocator<float>> weights_;
};

// The one table of each kernel and widening, built on first use.
const KernelTable& kernel_table(Kernel kernel, int widening = 0);

}  // namespace hq
