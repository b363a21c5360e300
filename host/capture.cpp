/*
 * Passes each frame and audio chunk to the recorders that the options switched on, and gathers
 * their errors at the end. An empty WAV or video path leaves that recorder unset, and later calls
 * skip it.
 */
#include "host/capture.h"

#include "host/atomic_file.h"

namespace host {

Capture::Capture(const Options& options)
    : screenshots_(options.screenshots, options.screenshot_aspect), wav_path_(options.wav_path) {
    if (!wav_path_.empty()) wav_.emplace();
    if (!options.video_path.empty()) {
        video_ = std::make_unique<VideoEncoder>(options.video_path);
        start_error_ = video_->error();
    }
}

void Capture::frame(const pc::Frame& frame) {
    screenshots_.frame(frame);
    if (video_) video_->frame(frame);
}

void Capture::audio(const pc::AudioChunk& chunk) {
    if (wav_) wav_->add(chunk);
    if (video_) video_->audio(chunk);
}

std::vector<std::string> Capture::finish() {
    // Comes before the copy of errors(), since the shots written here can add to them.
    screenshots_.finish();
    std::vector<std::string> errors = screenshots_.errors();
    auto keep = [&](std::string error) {
        if (!error.empty()) errors.push_back(std::move(error));
    };
    if (wav_) keep(write_file_atomically(wav_path_, wav_->wav()));
    if (video_) keep(video_->finish());
    return errors;
}

}  // namespace host
