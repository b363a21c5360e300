#include "host/portable/frame_snapshot.h"

namespace host {

void FrameSnapshot::assign(const pc::Frame& frame) {
    header_ = frame;
    pixels_.assign(frame.pixels.begin(), frame.pixels.end());
    dac_.assign(frame.dac.begin(), frame.dac.end());
    text_.assign(frame.text.begin(), frame.text.end());
}

pc::Frame FrameSnapshot::view() const {
    pc::Frame frame = header_;
    frame.pixels = pixels_;
    frame.dac = dac_;
    frame.text = text_;
    return frame;
}

}  // namespace host
