// Rendering a voice: runs cut where the sample ends or wraps, where a gain ramp ends and where
// the fade before a sample's end begins; within a run, one kernel row per output frame.
#include "hq/voice.h"

#include <algorithm>

#include "hq/interpolation.h"

namespace hq {

namespace {

constexpr int kFractionBits = 32;

Gains scaled(Gains g, float factor) {
    return {g.left * factor, g.right * factor};
}

}  // namespace

void Voice::start(const Sample& sample, uint64_t position) {
    sample_ = &sample;
    position_ = position;
    in_loop_ = false;
    gain_ = target_ = delta_ = {};
    ramp_left_ = 0;
}

void Voice::ramp_to(Gains target, int frames) {
    if (target == target_) {
        return;
    }
    target_ = target;
    if (frames <= 0) {
        gain_ = target;
        ramp_left_ = 0;
        return;
    }
    ramp_left_ = frames;
    delta_ = {(target.left - gain_.left) / float(frames),
              (target.right - gain_.right) / float(frames)};
}

bool Voice::active() const {
    return sample_ != nullptr && (position_ >> kFractionBits) < sample_->key.end;
}

bool Voice::audible() const {
    return active() && (ramp_left_ > 0 || gain_ != Gains{});
}

void Voice::mix(Kernel kind, Out out, int frames, int end_fade_frames) {
    const KernelTable& kernel = kernel_table(kind, kernel_widening(kind, step_));
    const int taps = kernel.taps();
    while (frames > 0 && active()) {
        const SampleKey& key = sample_->key;
        const uint64_t end = uint64_t(key.end) << kFractionBits;
        // Frames whose read position lies before the end: the run the player makes.
        const uint64_t to_end =
            step_ == 0 ? uint64_t(frames) : (end - position_ + step_ - 1) / step_;
        int n = int(std::min<uint64_t>(uint64_t(frames), to_end));
        if (ramp_left_ > 0) {
            n = std::min(n, ramp_left_);
        }
        Gains from = gain_;
        Gains slope = ramp_left_ > 0 ? delta_ : Gains{};
        const bool fading = !sample_->loops && step_ != 0;
        if (fading && to_end <= uint64_t(end_fade_frames)) {
            // Inside the fade: the gains fall linearly to silence at the sample's end.
            const float f0 = float(to_end) / float(end_fade_frames);
            const float f1 = float(to_end - uint64_t(n)) / float(end_fade_frames);
            const Gains last = scaled(
                {gain_.left + slope.left * float(n), gain_.right + slope.right * float(n)}, f1);
            from = scaled(gain_, f0);
            slope = {(last.left - from.left) / float(n), (last.right - from.right) / float(n)};
        } else if (fading && to_end - uint64_t(end_fade_frames) < uint64_t(n)) {
            n = int(to_end - uint64_t(end_fade_frames));
        }

        if (from != Gains{} || slope != Gains{}) {
            const std::vector<float>& copy = in_loop_ ? sample_->loop : sample_->first;
            // The copy holds position p at index p + pad (less the loop start in the loop's
            // copy); the kernel's first tap lies (taps - 1) / 2 samples before the position.
            const int64_t origin = kSamplePad - (in_loop_ ? key.loop_start : 0) - (taps - 1) / 2;
            const uint64_t shift = uint64_t(origin) << kFractionBits;
            uint64_t local = position_ + shift;
            interpolate_and_add(copy.data(), local, step_, kernel, out.left, out.right, n,
                                {from.left, from.right, slope.left, slope.right});
            position_ = local - shift;
        } else {
            position_ += step_ * uint64_t(n);
        }
        if (ramp_left_ > 0) {
            ramp_left_ -= n;
            gain_ = ramp_left_ == 0 ? target_
                                    : Gains{gain_.left + delta_.left * float(n),
                                            gain_.right + delta_.right * float(n)};
        }
        frames -= n;
        out.left += n;
        out.right += n;

        if ((position_ >> kFractionBits) >= key.end && sample_->loops) {
            // The player's wrap: once per arrival at the end, the overshoot carried into the
            // loop; a loop shorter than the overshoot leaves the position past the end.
            const uint16_t wrapped =
                uint16_t((position_ >> kFractionBits) - key.end + key.loop_start);
            position_ = uint64_t(wrapped) << kFractionBits | (position_ & 0xFFFF'FFFFu);
            in_loop_ = true;
        }
    }
}

}  // namespace hq
