// The show on a page: the intro on a virtual PC set up from the page's query, run either
// headless to a moment (the frame and the state report of that moment, as `intro --headless`
// gives them) or in real time, paced by the page's sound.
//
//     ShowSession show;
//     if (base::Result<void> configured = show.configure(location_search); !configured) ...
//     show.run_headless();      // or show.run_live(), which yields to the page per retrace
//     if (show.present(heard_seconds)) draw(show.picture());
//     show.report_json();
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/intro_cli/options.h"
#include "host/portable/frame_snapshot.h"
#include "host/portable/rgb_image.h"
#include "pc/machine.h"

namespace web {

// A frame as the canvas takes it: rows of red, green, blue and alpha bytes, top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class ShowSession {
  public:
    // The page's query, whose parameters are the command line's options.
    base::Result<void> configure(std::string_view query);

    void run_headless();  // as fast as it goes, to the `--seconds` time or the program's end
    void run_live();      // until the program ends, then the DOS screen it returned to
    void press_key(std::string_view code, bool shifted, bool caps_lock);

    // Renders the latest kept frame from `heard_seconds` of virtual time or before (the one
    // whose sound reaches the speaker), never an older one than the last presented; false
    // when that is the frame already presented or looks as the picture does. After a run, its
    // last frame.
    bool present(double heard_seconds);
    const Picture& picture() const { return picture_; }

    uint64_t retraces() const { return retraces_; }  // of the live run
    double virtual_seconds() const { return virtual_seconds_; }
    const std::string& report_json() const { return report_json_; }
    const std::string& fault() const { return fault_; }

  private:
    void start(pc::Machine& machine);
    void keep(const pc::Frame& frame);
    void finish(const pc::Machine& machine, const pc::RunResult& run);
    bool same_look(const host::RgbImage& image) const;  // as picture_, of the same size

    host::Options options_;
    pc::Machine* running_ = nullptr;  // the machine of the live run, for the page's keys
    host::RecentFrames kept_;
    uint64_t presented_number_ = 0;
    bool presented_any_ = false;
    Picture picture_;
    uint64_t retraces_ = 0;
    double virtual_seconds_ = 0;
    std::string report_json_;
    std::string fault_;
};

}  // namespace web
