/*
 * Keeps the requests in time order together with a copy of the latest frame. Each new frame first
 * settles the requests that lie before it, using the older copy, and then replaces that copy.
 * Written files stay in written_ until commit().
 */
#include "host/capture/screenshot_schedule.h"

#include <algorithm>

#include "host/capture/image_scaling.h"
#include "host/output/png_encoder.h"
#include "host/portable/frame_renderer.h"

namespace host {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests, Aspect aspect)
    : aspect_(aspect) {
    // frame() looks only at the front of the queue, so it relies on this order; requests for the
    // same time keep the order they were given in.
    std::ranges::stable_sort(requests, {}, &ScreenshotRequest::at_seconds);
    pending_.assign(requests.begin(), requests.end());
}

void ScreenshotSchedule::frame(const pc::Frame& frame) {
    // With no shot left, the frame need not be copied.
    if (pending_.empty()) {
        return;
    }
    // With frames at 1.00 s and 1.02 s, a shot for 1.01 s is written when the second arrives and
    // shows the first. The comparison is strict, so a shot for exactly 1.02 s waits and gets the
    // second frame.
    while (!pending_.empty() && pc::from_seconds(pending_.front().at_seconds) < frame.time) {
        write(pending_.front());
        pending_.pop_front();
    }
    latest_.assign(frame);
    have_frame_ = true;
}

void ScreenshotSchedule::finish() {
    for (const auto& request : pending_) {
        write(request);
    }
    pending_.clear();
}

void ScreenshotSchedule::write(const ScreenshotRequest& request) {
    if (!have_frame_) {
        errors_.push_back({request.path + ": no frame was shown before this screenshot's time"});
        return;
    }
    auto& file = written_.emplace_back(std::make_unique<OutputFile>(request.path));
    if (auto written = write_screenshot(latest_.view(), aspect_, *file); !written) {
        errors_.push_back(written.error());
    }
}

std::vector<base::Error> ScreenshotSchedule::commit() {
    std::vector<base::Error> errors;
    for (auto& file : written_) {
        if (auto committed = file->commit(); !committed) {
            errors.push_back(committed.error());
        }
    }
    return errors;
}

base::Result<void> write_screenshot(const pc::Frame& frame, Aspect aspect, OutputFile& file) {
    RgbImage image = render_frame(frame);
    if (aspect == Aspect::kFourThree) {
        image = scale_nearest(image, kFourThreeWidth, kFourThreeHeight);
    }
    const auto png = encode_png(image);
    if (!png) {
        file.fail(png.error().message);
        return file.finish();
    }
    file.write(*png);
    return file.finish();
}

}  // namespace host
