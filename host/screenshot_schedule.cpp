/*
 * Writes screenshots of the picture that was on show at each requested time. A request is settled
 * only when a later frame arrives, so frame() keeps a copy of the newest frame and writes from it
 * before replacing it. After the last frame, finish() must be called to write the requests still
 * waiting.
 */
#include "host/screenshot_schedule.h"

#include <algorithm>

#include "host/atomic_file.h"
#include "host/portable/frame_renderer.h"
#include "host/image_scaling.h"
#include "host/png_encoder.h"

namespace host {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests, Aspect aspect)
    : aspect_(aspect) {
    // frame() looks only at the front of the queue, so times must ascend.
    std::ranges::stable_sort(requests, {}, &ScreenshotRequest::at_seconds);
    pending_.assign(requests.begin(), requests.end());
}

void ScreenshotSchedule::frame(const pc::Frame& frame) {
    if (pending_.empty()) return;
    // With frames at 1.0 and 1.5 s, a request for 1.2 is written from the first when the second
    // arrives. A request for exactly 1.5 waits, and gets the second.
    while (!pending_.empty() && pc::from_seconds(pending_.front().at_seconds) < frame.time) {
        write(pending_.front());
        pending_.pop_front();
    }
    latest_.assign(frame);
    have_frame_ = true;
}

void ScreenshotSchedule::finish() {
    for (const auto& request : pending_) write(request);
    pending_.clear();
}

void ScreenshotSchedule::write(const ScreenshotRequest& request) {
    std::string error = have_frame_
                            ? write_screenshot(latest_.view(), aspect_, request.path)
                            : request.path + ": no frame was shown before this screenshot's time";
    if (!error.empty()) errors_.push_back(error);
}

std::string write_screenshot(const pc::Frame& frame, Aspect aspect, const std::string& path) {
    RgbImage image = render_frame(frame);
    if (aspect == Aspect::kFourThree)
        image = scale_nearest(image, kFourThreeWidth, kFourThreeHeight);
    std::vector<uint8_t> png = encode_png(image);
    if (png.empty()) return path + ": the PNG encoder failed";
    return write_file_atomically(path, png);
}

}  // namespace host
