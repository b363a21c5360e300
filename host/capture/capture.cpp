/*
 * Hands frames and sound to the recorders the options ask for, in two closing steps: finish()
 * completes each output, and commit() puts the outputs in place. A recorder whose path is empty is
 * never made, and each step skips it. Both steps go on after a failure, so one bad output does not
 * hide the errors of the others.
 */
#include "host/capture/capture.h"

namespace host {

Capture::Capture(const Options& options)
    : screenshots_(options.screenshots, options.screenshot_aspect) {
    // Only the first failure is kept: once start_status_ holds an error, later ones leave it
    // alone.
    auto check = [&](const base::Result<void>& status) {
        if (start_status_ && !status) {
            start_status_ = status;
        }
    };
    if (!options.wav_path.empty()) {
        check(wav_.emplace(options.wav_path).status());
    }
    if (!options.report_path.empty()) {
        check(report_.emplace(options.report_path).status());
    }
    if (!options.video_path.empty()) {
        video_ = std::make_unique<VideoEncoder>(options.video_path, options.screenshot_aspect,
                                                options.verbose);
        check(video_->status());
    }
}

void Capture::frame(const pc::Frame& frame) {
    screenshots_.frame(frame);
    if (video_) {
        video_->frame(frame);
    }
}

void Capture::audio(const pc::AudioChunk& chunk) {
    if (wav_) {
        wav_->add(chunk);
    }
    if (video_) {
        video_->audio(chunk);
    }
}

std::vector<base::Error> Capture::finish(const std::string& report_json) {
    // Must precede the copy of errors(), because the remaining shots are written here and may
    // fail.
    screenshots_.finish();
    std::vector<base::Error> errors = screenshots_.errors();
    auto keep = [&](const base::Result<void>& done) {
        if (!done) {
            errors.push_back(done.error());
        }
    };
    if (wav_) {
        keep(wav_->finish());
    }
    if (video_) {
        keep(video_->finish());
    }
    // The report's text is known only now, so it is written and finished in one go.
    if (report_) {
        report_->write(report_json);
        keep(report_->finish());
    }
    return errors;
}

std::vector<base::Error> Capture::commit() {
    std::vector<base::Error> errors = screenshots_.commit();
    auto keep = [&](const base::Result<void>& done) {
        if (!done) {
            errors.push_back(done.error());
        }
    };
    if (wav_) {
        keep(wav_->commit());
    }
    if (video_) {
        keep(video_->commit());
    }
    if (report_) {
        keep(report_->commit());
    }
    return errors;
}

}  // namespace host
