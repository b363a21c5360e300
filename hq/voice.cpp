// Rendering a voice: runs cut where the sample ends or wraps, where a gain ramp ends and where
// the fade before a sample's end begins; within a run, one kernel row per output frame.
#include "hq/voice.h"

#include <algorithm>
#include <cstring>

namespace hq {

namespace {

constexpr int kFractionBits = 32;

// Four floats in one register (GCC and Clang vector extensions): the taps are multiplied four at
// a time. Loads and stores go through memcpy, which compiles to unaligned moves.
using Float4 = float __attribute__((vector_size(16)));

Float4 load4(const float* at) {
    Float4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The products of the taps and the weights, summed lane by lane.
template <int kTaps>
Float4 lane_sums(const float* at, const float* w) {
    Float4 sum = load4(at) * load4(w);
    for (int j = 4; j < kTaps; j += 4) {
        sum += load4(at + j) * load4(w + j);
    }
    return sum;
}

// Interpolates `frames` (at most kPiece) source values into `out`. Four frames at a time, their
// lane sums are added across by one transposition, in the same order as one frame's alone.
template <int kTaps>
void interpolate(const float* data, uint64_t& position, uint64_t step, const KernelTable& kernel,
                 float* out, int frames) {
    const float* const weights = kernel.row(0);
    auto frame_at = [&](uint64_t at) {
        const uint32_t phase = uint32_t(at >> (kFractionBits - kPhaseBits)) & (kPhases - 1);
        if constexpr (kTaps == 2) {
            const float* d = data + (at >> kFractionBits);
            const float* w = weights + size_t(phase) * kTaps;
            return Float4{d[0] * w[0], d[1] * w[1], 0, 0};
        } else {
            return lane_sums<kTaps>(data + (at >> kFractionBits), weights + size_t(phase) * kTaps);
        }
    };
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        const Float4 p0 = frame_at(position);
        const Float4 p1 = frame_at(position + step);
        const Float4 p2 = frame_at(position + 2 * step);
        const Float4 p3 = frame_at(position + 3 * step);
        position += 4 * step;
        const Float4 a = __builtin_shufflevector(p0, p1, 0, 4, 1, 5) +
                         __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
        const Float4 b = __builtin_shufflevector(p2, p3, 0, 4, 1, 5) +
                         __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
        const Float4 sums =
            __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
        std::memcpy(out + f, &sums, sizeof sums);
    }
    for (; f < frames; ++f) {
        const Float4 p = frame_at(position);
        out[f] = (p[0] + p[2]) + (p[1] + p[3]);
        position += step;
    }
}

void interpolate(int taps, const float* data, uint64_t& position, uint64_t step,
                 const KernelTable& kernel, float* out, int frames) {
    switch (taps) {
        case 2:
            return interpolate<2>(data, position, step, kernel, out, frames);
        case 4:
            return interpolate<4>(data, position, step, kernel, out, frames);
        case 8:
            return interpolate<8>(data, position, step, kernel, out, frames);
        case 16:
            return interpolate<16>(data, position, step, kernel, out, frames);
        case 24:
            return interpolate<24>(data, position, step, kernel, out, frames);
        case 32:
            return interpolate<32>(data, position, step, kernel, out, frames);
        case 48:
            return interpolate<48>(data, position, step, kernel, out, frames);
        case 64:
            return interpolate<64>(data, position, step, kernel, out, frames);
        case 96:
            return interpolate<96>(data, position, step, kernel, out, frames);
        default:
            return interpolate<kMaxTaps>(data, position, step, kernel, out, frames);
    }
}

// Adds a run of interpolated frames to both sides, the gains moving by `delta` per frame; the
// values are made a piece at a time and then spread in loops the compiler vectorises.
void add_run(int taps, const float* data, uint64_t& position, uint64_t step,
             const KernelTable& kernel, Out out, int frames, Gains gain, Gains delta) {
    constexpr int kPiece = 256;
    float values[kPiece];
    for (int done = 0; done < frames;) {
        const int n = std::min(kPiece, frames - done);
        interpolate(taps, data, position, step, kernel, values, n);
        float* const left = out.left + done;
        float* const right = out.right + done;
        if (delta == Gains{}) {
            for (int f = 0; f < n; ++f) {
                left[f] += values[f] * gain.left;
                right[f] += values[f] * gain.right;
            }
        } else {
            for (int f = 0; f < n; ++f) {
                left[f] += values[f] * (gain.left + delta.left * float(f));
                right[f] += values[f] * (gain.right + delta.right * float(f));
            }
            gain.left += delta.left * float(n);
            gain.right += delta.right * float(n);
        }
        done += n;
    }
}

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
            // copy); the kernel's first tap lies taps / 2 - 1 samples before the position.
            const int64_t origin = kSamplePad - (in_loop_ ? key.loop_start : 0) - (taps / 2 - 1);
            const uint64_t shift = uint64_t(origin) << kFractionBits;
            uint64_t local = position_ + shift;
            add_run(taps, copy.data(), local, step_, kernel, out, n, from, slope);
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
