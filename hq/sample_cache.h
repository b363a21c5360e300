// Copies of the samples the channels play, as floats from -1 to 1 with room around them, so that
// an interpolation kernel reads past either end without a test per tap.
//
//     HqSampleCache cache;
//     const HqSample& s = cache.get(seq.channels[c]);   // by the channel's sample fields
//     s.value_at(i)                                       // what the kernel reads at position i
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "hq/kernel.h"
#include "player/channel.h"

// Samples the kernels may read beyond the positions played, on either side.
inline constexpr int kHqSamplePad = kHqMaxTaps / 2;

struct HqSampleKey {
    uint16_t segment = 0;
    uint16_t end = 0;
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;  // 0: no loop
    // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
    auto operator<=>(const HqSampleKey&) const = default;  // NOLINT(modernize-use-nullptr)

    static HqSampleKey of(const Channel& channel) {
        return {channel.sample_segment, channel.sample_end, channel.loop_start, channel.loop_end};
    }
};

// One sample in two copies. `first` is the sample as it plays from a note's start: silence
// before it, and after its end the loop again from its start (silence when it does not loop).
// `loop` is the loop as it plays once it has wrapped: the loop repeated on both sides, so that
// interpolation across the loop point reads from the loop start and back across it from the
// loop's end.
struct HqSample {
    HqSampleKey key;
    bool loops = false;        // the mixer wraps it (loop end not 0)
    std::vector<float> first;  // position i at first[i + kHqSamplePad]
    std::vector<float> loop;   // position i at loop[i - loop_start + kHqSamplePad]
};

class HqSampleCache {
  public:
    // The copy of the sample a channel plays, read from the machine's memory the first time.
    const HqSample& get(const Channel& channel);

  private:
    std::map<HqSampleKey, std::unique_ptr<HqSample>> samples_;
};
