/*
 * Runs the intro on a virtual machine and turns its frames into pixels for a canvas. Both kinds of
 * run build a local machine from the options configure() stored, hook its frames to keep(), reset
 * the counters in start() and store the report and fault in finish(). The live run also sends
 * sound to the page and yields to it at each frame. present() draws on the kept frames separately,
 * picking one by the time heard and converting it only when the picture would change.
 */
#include "web/show_session.h"

#include "host/portable/frame_renderer.h"
#include "host/portable/frame_snapshot.h"
#include "host/portable/key_map.h"
#include "host/portable/pacer.h"
#include "intro/intro.h"
#include "pc/program.h"
#include "web/browser.h"

namespace web {
namespace {

// After the program returns, DOS idles this long so that a retrace shows the screen it left.
constexpr pc::Time kDosScreenTime = pc::kSecond / 20;

}  // namespace

base::Result<void> ShowSession::configure(std::string_view query) {
    base::Result<host::ParsedOptions> parsed = host::parse_page_query(query);
    if (!parsed) {
        return parsed.error();
    }
    // Reached only after a good parse, so a bad query leaves the earlier options in force.
    options_ = parsed->options;
    return {};
}

// picture_ survives on purpose of the comparison in present(): a new run's first frame that looks
// like the old picture reports no change. Clearing presented_any_ keeps the old run's frame number
// from being compared with the new run's.
void ShowSession::start(pc::Machine& machine) {
    host::schedule_keys(machine, options_);
    kept_.clear();
    presented_any_ = false;
    retraces_ = 0;
    virtual_seconds_ = 0;  // a run again starts its clock afresh, as its retrace count
}

void ShowSession::keep(const pc::Frame& frame) {
    kept_.keep(frame);
    ++retraces_;
    virtual_seconds_ = pc::to_seconds(frame.time);
}

void ShowSession::finish(const pc::Machine& machine, const pc::RunResult& run) {
    report_json_ = machine.report().to_json();
    fault_ = run.fault;
}

void ShowSession::run_headless() {
    pc::Machine machine(options_.machine);
    machine.on_frame([&](const pc::Frame& frame) { keep(frame); });
    start(machine);
    pc::RunResult run = machine.run(intro_main, host::run_limit(options_));
    finish(machine, run);
}

void ShowSession::run_live() {
    pc::Machine machine(options_.machine);
    host::Pacer pacer;
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        play_audio(chunk.bytes.data(), chunk.bytes.size(), chunk.rate_millihertz,
                   machine.report().speaker_on);
    });
    machine.on_frame([&](const pc::Frame& frame) {
        keep(frame);
        frame_kept();
        // The wait weighs virtual time against the host clock and the audio still queued. A stop
        // is looked for right after it, since the page may have asked during the yield.
        yield_to_page(pacer.wait_seconds(machine.now(), host_seconds(), queued_audio_seconds()));
        if (stop_asked()) {
            machine.request_stop();
        }
    });
    start(machine);
    running_ = &machine;
    pc::RunResult run = machine.run(intro_main, host::run_limit(options_));
    // Taken before the DOS idle below, so the report and fault describe the program's own run.
    finish(machine, run);
    if (run.program_ended) {
        // The loop has no exit; the 1/20 second limit ends it. running_ stays set meanwhile, so
        // present() still follows the heard time.
        machine.run(
            [] {
                for (;;) {
                    pc::spin();
                }
            },
            kDosScreenTime);
    }
    // The machine is a local, so the pointer must not outlive this call.
    running_ = nullptr;
}

void ShowSession::press_key(std::string_view code, bool shifted, bool caps_lock) {
    if (running_ == nullptr) {
        return;
    }
    if (auto key = host::pc_key_for_code(code, shifted, caps_lock)) {
        running_->press_key(*key);
    }
}

bool ShowSession::present(double heard_seconds) {
    if (kept_.empty()) {
        return false;
    }
    // With no live run, headless ones included, there is no sound to follow, and kNever lifts the
    // time bound.
    const pc::Time heard = running_ != nullptr ? pc::from_seconds(heard_seconds) : pc::kNever;
    const pc::Frame frame =
        kept_.choose(heard, presented_any_ ? std::optional(presented_number_) : std::nullopt);
    if (presented_any_ && frame.number == presented_number_) {
        return false;
    }
    presented_any_ = true;
    // Noted before the look is compared, so a frame that looks the same is not rendered again on
    // the next call.
    presented_number_ = frame.number;
    const host::RgbImage image = host::render_frame(frame);
    // A frame that looks as the one on the canvas is not drawn again, as in the window.
    if (image.width == picture_.width && image.height == picture_.height && same_look(image)) {
        return false;
    }
    picture_.width = image.width;
    picture_.height = image.height;
    // Three bytes a pixel become four: 2 pixels take 6 bytes in and 8 out.
    picture_.rgba.resize(image.rgb.size() / 3 * 4);
    for (size_t from = 0, to = 0; from < image.rgb.size(); from += 3, to += 4) {
        picture_.rgba[to] = image.rgb[from];
        picture_.rgba[to + 1] = image.rgb[from + 1];
        picture_.rgba[to + 2] = image.rgb[from + 2];
        picture_.rgba[to + 3] = 0xFF;
    }
    return true;
}

// Indexes picture_ by the image's length, so the caller compares the sizes first. Alpha is
// skipped, being 0xFF throughout.
bool ShowSession::same_look(const host::RgbImage& image) const {
    for (size_t from = 0, to = 0; from < image.rgb.size(); from += 3, to += 4) {
        if (picture_.rgba[to] != image.rgb[from] || picture_.rgba[to + 1] != image.rgb[from + 1] ||
            picture_.rgba[to + 2] != image.rgb[from + 2]) {
            return false;
        }
    }
    return true;
}

}  // namespace web
