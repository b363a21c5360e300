// What a run records for later: screenshots at given times, the card's output as a WAV file,
// a video and the machine's report. Front ends pass it every frame and every audio chunk, then
// call finish() and, when nothing failed, commit(): no file is replaced by a failed run.
//
//     Capture capture(options);
//     if (!capture.start_status()) ...   // e.g. ffmpeg missing for --video
//     machine.on_frame([&](const pc::Frame& f) { capture.frame(f); });
//     machine.on_audio([&](const pc::AudioChunk& c) { capture.audio(c); });
//     ... run ...
//     std::vector<base::Error> errors = capture.finish(machine.report().to_json());
//     if (errors.empty()) errors = capture.commit();   // only once the whole run has succeeded
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "host/capture/screenshot_schedule.h"
#include "host/capture/video_encoder.h"
#include "host/intro_cli/options.h"
#include "host/output/wav_recorder.h"
#include "pc/machine.h"

namespace host {

class Capture {
  public:
    explicit Capture(const Options& options);

    // Fails when an output cannot be made at all: the run should not start.
    const base::Result<void>& start_status() const { return start_status_; }
    void frame(const pc::Frame& frame);
    void audio(const pc::AudioChunk& chunk);
    // Writes the files and the report; one error per failure.
    std::vector<base::Error> finish(const std::string& report_json);
    std::vector<base::Error> commit();  // puts them in place

  private:
    ScreenshotSchedule screenshots_;
    std::optional<WavRecorder> wav_;
    std::unique_ptr<VideoEncoder> video_;
    std::optional<OutputFile> report_;
    base::Result<void> start_status_;
};

}  // namespace host
