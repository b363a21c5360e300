// A video of every retrace's frame with the card's sound, at the VGA's 70.086 frames per
// second: 640 x 400 (mode 13h doubled) marked to show at 4:3, or with Aspect::kFourThree
// 1600 x 1200 of square pixels, as the screenshots. The frames go to ffmpeg through a pipe as
// they come; the sound, laid on the same timeline, is joined to them at the end. ffmpeg's own
// messages are kept out of sight unless asked for: a failure is told in our words.
//
//     VideoEncoder video("show.mp4", Aspect::kNative, false);
//     if (!video.status()) ...                 // ffmpeg is missing or would not start
//     machine.on_frame([&](const pc::Frame& f) { video.frame(f); });
//     machine.on_audio([&](const pc::AudioChunk& c) { video.audio(c); });
//     base::Result<void> done = video.finish();  // then video.commit() once the run succeeded
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "host/capture/sound_track.h"
#include "host/intro_cli/options.h"
#include "host/output/child_process.h"
#include "host/output/output_file.h"
#include "pc/machine.h"

namespace host {

class VideoEncoder {
  public:
    // `ffmpeg_messages`: ffmpeg's own output on our standard error.
    VideoEncoder(const std::string& path, Aspect aspect, bool ffmpeg_messages);

    const base::Result<void>& status() const { return status_; }
    void frame(const pc::Frame& frame);
    void audio(const pc::AudioChunk& chunk) { sound_.add(chunk); }
    base::Result<void> finish();  // succeeds when the file is complete
    base::Result<void> commit() { return file_.commit(); }

  private:
    base::Result<void> copy_picture();  // into the video: a run without sound
    base::Result<void> join_sound();
    base::Error ffmpeg_failed(const char* doing);

    std::string ffmpeg_;
    Aspect aspect_;
    OutputFile file_;
    HiddenFile picture_, sound_file_;  // intermediate files, never kept
    std::unique_ptr<HiddenFile> log_;  // ffmpeg's messages, unless they are shown
    std::unique_ptr<ChildProcess> encoder_;
    std::optional<pc::Time> first_frame_;
    SoundTrack sound_;
    base::Result<void> status_;
};

}  // namespace host
