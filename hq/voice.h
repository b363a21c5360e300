// One voice: a sample played from a 32.32 position at a fixed step per output frame, read
// through an interpolation kernel, its left and right gains ramped linearly to new targets.
// The position advances, ends and wraps by the player's own rules, so a voice fed the player's
// step stays on the player's position to the sample.
//
//     voice.start(cache.get(channel), position);
//     voice.set_step(step);
//     voice.ramp_to({0.25f, 0.125f}, ramp_frames);   // from silence on a start
//     voice.mix(kernel, {left, right}, frames, ramp_frames);
#pragma once
#include <cstdint>

#include "hq/kernel.h"
#include "hq/sample_cache.h"

namespace hq {

struct Gains {
    float left = 0;
    float right = 0;
    friend bool operator==(Gains, Gains) = default;
};

// Where voices add their frames: the two sides, each one float per frame, full scale at 1.
struct Out {
    float* left;
    float* right;
};

class Voice {
  public:
    // Plays `sample` from `position`, silent until a ramp brings it up.
    void start(const Sample& sample, uint64_t position);
    // Takes the player's position when it has moved the channel itself.
    void set_position(uint64_t position) { position_ = position; }
    void set_step(uint64_t step) { step_ = step; }
    // Moves the gains to `target` over `frames` output frames (at once when 0).
    void ramp_to(Gains target, int frames);
    void stop() { sample_ = nullptr; }

    // Still inside its sample: mixing it would add something or move it.
    bool active() const;
    // Active and not silent for good.
    bool audible() const;
    const Sample* sample() const { return sample_; }
    Gains target() const { return target_; }

    // Adds `frames` frames interpolated through `kernel` (widened for a step above 1) into
    // `out`. A sample that does not loop fades out over its last `end_fade_frames` frames instead
    // of stopping short.
    void mix(Kernel kernel, Out out, int frames, int end_fade_frames);

  private:
    const Sample* sample_ = nullptr;
    uint64_t position_ = 0;  // 32.32 source samples
    uint64_t step_ = 0;      // 32.32 source samples per output frame
    bool in_loop_ = false;   // wrapped at least once: read from the loop's copy
    Gains gain_;
    Gains target_;
    Gains delta_;  // per frame while ramping
    int ramp_left_ = 0;
};

}  // namespace hq
