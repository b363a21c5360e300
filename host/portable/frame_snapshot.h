// A frame kept after the retrace that produced it: the machine's Frame only views memory that
// changes as the program runs. RecentFrames keeps the last few, for the front ends that show
// the frame whose sound is being heard.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "pc/machine.h"

namespace host {

class FrameSnapshot {
  public:
    void assign(const pc::Frame& frame);  // reuses the buffers
    pc::Frame view() const;               // valid while this snapshot lives unchanged

  private:
    pc::Frame header_;
    std::vector<uint8_t> pixels_, dac_, text_;
};

// The last retraces' frames, oldest first.
class RecentFrames {
  public:
    // More than the sound's way to the speaker, in retraces.
    static constexpr size_t kKept = 8;

    void keep(const pc::Frame& frame);  // the oldest beyond kKept gives its buffers
    bool empty() const { return frames_.empty(); }
    void clear() { frames_.clear(); }
    // The newest frame made by `heard`, but never one older than the frame numbered
    // `last_shown`; the oldest kept when none is. Needs a frame kept.
    pc::Frame choose(pc::Time heard, std::optional<uint64_t> last_shown) const;

  private:
    std::deque<FrameSnapshot> frames_;
};

}  // namespace host
