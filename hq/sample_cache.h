// Copies of the samples the channels play, as floats from -1 to 1 with room around them, so that
// an interpolation kernel reads past either end without a test per tap.
//
//     SampleCache cache;
//     const Sample& s = cache.get(seq.channels[c]);   // by the channel's sample fields
//     s.value_at(i)                                       // what the kernel reads at position i
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "hq/kernel.h"
#include "player/channel.h"

namespace hq {

// Samples the kernels may read beyond the positions played, on either side.
inline constexpr int kSamplePad = kMaxTaps / 2;

struct SampleKey {
    uint16_t segment = 0;
    uint16_t end = 0;
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;  // 0: no loop
    // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
    auto operator<=>(const SampleKey&) const = default;  // NOLINT(modernize-use-nullptr)

    static SampleKey of(const Channel& channel) {
        return {channel.sample_segment, channel.sample_end, channel.loop_start, channel.loop_end};
    }
};

// One sample in two copies. `first` is the sample as it plays from a note's start: silence
// before it, and after its end the loop again from its start (silence when it does not loop).
// `loop` is the loop as it plays once it has wrapped: the loop repeated on both sides, so that
// interpolation across the loop point reads from the loop start and back across it from the
// loop's end.
struct Sample {
    SampleKey key;
    bool loops = false;        // the mixer wraps it (loop end not 0)
    std::vector<float> first;  // position i at first[i + kSamplePad]
    std::vector<float> loop;   // position i at loop[i - loop_start + kSamplePad]
};

class SampleCache {
  public:
    // The copy of the sample a channel plays, read from the machine's memory the first time.
    const Sample& get(const Channel& channel);

  private:
    std::map<SampleKey, std::unique_ptr<Sample>> samples_;
};

}  // namespace hq
