// A video of every retrace's frame with the card's sound: 640 x 400 (mode 13h doubled), shown
// at 4:3, at the VGA's 70.086 frames per second. The frames go to ffmpeg through a pipe as
// they come; the sound, laid on the same timeline, is joined to them at the end.
//
//     VideoEncoder video("show.mp4");
//     if (!video.error().empty()) ...          // ffmpeg is missing or would not start
//     machine.on_frame([&](const pc::Frame& f) { video.frame(f); });
//     machine.on_audio([&](const pc::AudioChunk& c) { video.audio(c); });
//     std::string error = video.finish();
#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "host/output_file.h"
#include "host/sound_track.h"
#include "pc/machine.h"

namespace host {

class VideoEncoder {
  public:
    explicit VideoEncoder(const std::string& path);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    const std::string& error() const { return error_; }
    void frame(const pc::Frame& frame);
    void audio(const pc::AudioChunk& chunk) { sound_.add(chunk); }
    std::string finish();  // "" when the file is complete
    std::string commit() { return file_.commit(); }

  private:
    std::string join_sound();

    std::string ffmpeg_;
    OutputFile file_;
    HiddenFile picture_, sound_file_;  // intermediate files, never kept
    FILE* pipe_ = nullptr;
    std::optional<pc::Time> first_frame_;
    SoundTrack sound_;
    std::string error_;
};

}  // namespace host
