// Screenshots at given virtual times: each is the latest complete frame at or before its time.
// A shot is written when the first frame after its time arrives, or when the run ends, and put
// in place by commit() once the whole run has succeeded.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "base/result.h"
#include "host/intro_cli/options.h"
#include "host/output/output_file.h"
#include "host/portable/frame_snapshot.h"
#include "pc/machine.h"

namespace host {

class ScreenshotSchedule {
  public:
    ScreenshotSchedule(std::vector<ScreenshotRequest> requests, Aspect aspect);

    void frame(const pc::Frame& frame);
    void finish();                      // writes the shots still due with the last frame of the run
    std::vector<base::Error> commit();  // one per shot that could not be put in place

    // What went wrong, one per shot that could not be written.
    const std::vector<base::Error>& errors() const { return errors_; }

  private:
    void write(const ScreenshotRequest& request);

    std::deque<ScreenshotRequest> pending_;  // by time
    Aspect aspect_;
    FrameSnapshot latest_;
    bool have_frame_ = false;
    std::vector<std::unique_ptr<OutputFile>> written_;
    std::vector<base::Error> errors_;
};

// Writes `frame` as a PNG of the given shape.
base::Result<void> write_screenshot(const pc::Frame& frame, Aspect aspect, OutputFile& file);

}  // namespace host
