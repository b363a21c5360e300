// A video of every retrace's frame, encoded by ffmpeg through a pipe: 640 x 400 (mode 13h
// doubled), shown at 4:3, at the VGA's 70.086 frames per second.
//
//     VideoEncoder video("show.mp4");
//     if (!video.error().empty()) ...          // ffmpeg is missing or would not start
//     machine.on_frame([&](const pc::Frame& f) { video.frame(f); });
//     std::string error = video.finish();
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/atomic_file.h"
#include "pc/machine.h"

namespace host {

// The full path of `program` found on PATH, or "".
std::string find_on_path(const std::string& program);

class VideoEncoder {
  public:
    explicit VideoEncoder(const std::string& path);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    const std::string& error() const { return error_; }
    void frame(const pc::Frame& frame);
    std::string finish();  // "" when the file is complete

  private:
    AtomicFile file_;
    FILE* pipe_ = nullptr;
    std::string error_;
};

}  // namespace host
