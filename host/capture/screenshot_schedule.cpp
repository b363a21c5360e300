#include "host/capture/screenshot_schedule.h"

#include <algorithm>

#include "host/capture/image_scaling.h"
#include "host/output/png_encoder.h"
#include "host/portable/frame_renderer.h"

namespace host {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests, Aspect aspect)
    : aspect_(aspect) {
    std::ranges::stable_sort(requests, {}, &ScreenshotRequest::at_seconds);
    pending_.assign(requests.begin(), requests.end());
}

void ScreenshotSchedule::frame(const pc::Frame& frame) {
    if (pending_.empty()) {
        return;
    }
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
        errors_.push_back(request.path + ": no frame was shown before this screenshot's time");
        return;
    }
    auto& file = written_.emplace_back(std::make_unique<OutputFile>(request.path));
    if (std::string error = write_screenshot(latest_.view(), aspect_, *file); !error.empty()) {
        errors_.push_back(error);
    }
}

std::vector<std::string> ScreenshotSchedule::commit() {
    std::vector<std::string> errors;
    for (auto& file : written_) {
        if (std::string error = file->commit(); !error.empty()) {
            errors.push_back(error);
        }
    }
    return errors;
}

std::string write_screenshot(const pc::Frame& frame, Aspect aspect, OutputFile& file) {
    RgbImage image = render_frame(frame);
    if (aspect == Aspect::kFourThree) {
        image = scale_nearest(image, kFourThreeWidth, kFourThreeHeight);
    }
    std::vector<uint8_t> png = encode_png(image);
    if (png.empty()) {
        file.fail("the PNG encoder failed");
    }
    file.write(png);
    return file.finish();
}

}  // namespace host
