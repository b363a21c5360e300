// The show on a page: the intro on a virtual PC set up from the page's query, run either
// headless to a moment (the frame and the state report of that moment, as `intro --headless`
// gives them) or in real time, paced by the page's sound.
//
//     ShowSession show;
//     if (std::string error = show.configure(args); !error.empty()) ...
//     show.run_headless();            // or show.run_live(), which yields to the page per frame
//     show.frame();  show.report_json();
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/portable/rgb_image.h"
#include "pc/machine.h"

namespace web {

class ShowSession {
  public:
    // `args` as the command line would give them; "" or the command line's message.
    std::string configure(std::span<const std::string_view> args);
    const host::Options& options() const { return options_; }

    void run_headless();  // as fast as it goes, to the `--seconds` time or the program's end
    void run_live();      // until the program ends, then the DOS screen it returned to
    void press_key(std::string_view code, bool shifted, bool caps_lock);

    // The last run's last frame (the frame at its end time) and its state report.
    const host::RgbImage& frame() const { return frame_; }
    const std::string& report_json() const { return report_json_; }
    const std::string& fault() const { return fault_; }

  private:
    void start(pc::Machine& machine) const;  // the keys of the options
    void finish(const pc::Machine& machine, const pc::RunResult& run);

    host::Options options_;
    pc::Machine* running_ = nullptr;  // the machine of the live run, for the page's keys
    host::RgbImage frame_;
    std::string report_json_;
    std::string fault_;
};

}  // namespace web
