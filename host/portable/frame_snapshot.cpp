/*
 * Copies a frame's bytes into buffers of its own, and picks among the last few copies by time and
 * number.
 */
#include "host/portable/frame_snapshot.h"

namespace host {

void FrameSnapshot::assign(const pc::Frame& frame) {
    header_ = frame;
    pixels_.assign(frame.pixels.begin(), frame.pixels.end());
    dac_.assign(frame.dac.begin(), frame.dac.end());
    text_.assign(frame.text.begin(), frame.text.end());
}

pc::Frame FrameSnapshot::view() const {
    // The copied header still views the machine's memory, so all three views are pointed at the
    // owned buffers.
    pc::Frame frame = header_;
    frame.pixels = pixels_;
    frame.dac = dac_;
    frame.text = text_;
    return frame;
}

void RecentFrames::keep(const pc::Frame& frame) {
    if (frames_.size() == kKept) {
        frames_.push_back(std::move(frames_.front()));
        frames_.pop_front();
    } else {
        frames_.emplace_back();
    }
    frames_.back().assign(frame);
}

pc::Frame RecentFrames::choose(pc::Time heard, std::optional<uint64_t> last_shown) const {
    const FrameSnapshot* chosen = &frames_.front();
    for (const FrameSnapshot& kept : frames_) {
        const pc::Frame view = kept.view();
        // Frames are kept oldest first, so the last match is the newest that qualifies.
        if (view.time <= heard || (last_shown && view.number <= *last_shown)) {
            chosen = &kept;
        }
    }
    return chosen->view();
}

}  // namespace host
