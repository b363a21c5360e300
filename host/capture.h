// What a run records for later: screenshots at given times, the card's output as a WAV file
// and a video. Front ends pass it every frame and every audio chunk, then call finish().
//
//     Capture capture(options);
//     if (!capture.start_error().empty()) ...   // e.g. ffmpeg missing for --video
//     machine.on_frame([&](const pc::Frame& f) { capture.frame(f); });
//     machine.on_audio([&](const pc::AudioChunk& c) { capture.audio(c); });
//     ... run ...
//     std::vector<std::string> errors = capture.finish();
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/screenshot_schedule.h"
#include "host/video_encoder.h"
#include "host/wav_recorder.h"
#include "pc/machine.h"

namespace host {

class Capture {
  public:
    explicit Capture(const Options& options);

    const std::string& start_error() const { return start_error_; }
    void frame(const pc::Frame& frame);
    void audio(const pc::AudioChunk& chunk);
    std::vector<std::string> finish();  // writes the files; one message per failure

  private:
    ScreenshotSchedule screenshots_;
    std::string wav_path_;
    std::optional<WavRecorder> wav_;
    std::unique_ptr<VideoEncoder> video_;
    std::string start_error_;
};

}  // namespace host
