#include "web/browser.h"

#include <emscripten.h>

// The run's hooks are `Module.page`, which web/starfield_module.js sets for each run: `sound`
// (sound.js's, or null), `showStatus`, `frameKept` and `stopAsked`. (JavaScript inside: the formatter keeps
// out.)
// clang-format off
EM_JS(double, js_host_seconds, (), { return performance.now() / 1000; });
EM_JS(double, js_queued_audio_seconds, (), {
  const sound = Module.page.sound;
  return sound ? sound.queuedSeconds() : -1;
});
EM_JS(void, js_play_audio, (const uint8_t* bytes, size_t count, double rate_hz,
                            int speaker_on), {
  const sound = Module.page.sound;
  if (sound) sound.play(HEAPU8.slice(bytes, bytes + count), rate_hz, speaker_on !== 0);
});
EM_JS(void, js_play_frames, (const int16_t* samples, size_t frames, double rate_hz), {
  const sound = Module.page.sound;
  if (sound) sound.playFrames(HEAP16.slice(samples >> 1, (samples >> 1) + 2 * frames), rate_hz);
});
EM_JS(void, js_show_status, (const char* line, const uint8_t* levels, size_t count), {
  Module.page.showStatus(UTF8ToString(line), Array.from(HEAPU8.subarray(levels, levels + count)));
});
EM_JS(void, js_frame_kept, (), { Module.page.frameKept(); });
EM_JS(int, js_stop_asked, (), { return Module.page.stopAsked ? 1 : 0; });
// clang-format on

namespace web {

double host_seconds() {
    return js_host_seconds();
}

std::optional<double> queued_audio_seconds() {
    double queued = js_queued_audio_seconds();
    if (queued < 0) {
        return std::nullopt;
    }
    return queued;
}

void play_audio(const uint8_t* bytes, size_t count, uint32_t rate_millihertz, bool speaker_on) {
    js_play_audio(bytes, count, rate_millihertz / 1000.0, speaker_on ? 1 : 0);
}

void play_frames(const int16_t* samples, size_t frames, uint32_t rate_hz) {
    js_play_frames(samples, frames, double(rate_hz));
}

void show_status(const std::string& line, const std::vector<uint8_t>& levels) {
    js_show_status(line.c_str(), levels.data(), levels.size());
}

void frame_kept() {
    js_frame_kept();
}

void yield_to_page(double seconds) {
    emscripten_sleep(unsigned(seconds * 1000));
}

bool stop_asked() {
    return js_stop_asked() != 0;
}

}  // namespace web
