/*
 * Carries calls between the C++ player and the JavaScript page. The functions in `web` turn C++
 * values into the plain numbers and pointers that the EM_JS bodies take, and the bodies that need
 * a hook look up `Module.page` at the call, so they reach the hooks set for the current run.
 * Buffers and strings are copied out of the WebAssembly heap before a hook gets them, so callers
 * may reuse theirs on return.
 */
#include "web/browser.h"

#include <emscripten.h>

// The run's hooks are `Module.page`, which web/starfield_module.js sets for each run: `sound`
// (sound.js's, or null), `showStatus`, `frameKept` and `stopAsked`. (JavaScript inside: the
// formatter keeps out.)
// clang-format off
EM_JS(double, js_host_seconds, (), { return performance.now() / 1000; });
// -1 stands for no sound, as a double has no null; queued_audio_seconds() turns it into nullopt.
EM_JS(double, js_queued_audio_seconds, (), {
  const sound = Module.page.sound;
  return sound ? sound.queuedSeconds() : -1;
});
EM_JS(void, js_play_audio, (const uint8_t* bytes, size_t count, double rate_hz,
                            int speaker_on), {
  const sound = Module.page.sound;
  if (sound) sound.play(HEAPU8.slice(bytes, bytes + count), rate_hz, speaker_on !== 0);
});
// Shifting the byte address right by 1 gives an index into 16-bit values: address 4096 is element
// 2048, and 100 frames end 200 elements later, two to a frame.
EM_JS(void, js_play_frames, (const int16_t* samples, size_t frames, double rate_hz), {
  const sound = Module.page.sound;
  if (sound) sound.playFrames(HEAP16.slice(samples >> 1, (samples >> 1) + 2 * frames), rate_hz);
});
EM_JS(void, js_show_status, (const char* line, const char* time, int order, int orders,
                             int volume, int paused, const float* levels, const uint8_t* muted,
                             size_t channels, const char* rows, int current_row), {
  Module.page.showStatus({
    line: UTF8ToString(line),
    time: UTF8ToString(time),
    order, orders, volume,
    paused: paused !== 0,
    levels: Array.from(HEAPF32.subarray(levels >> 2, (levels >> 2) + channels)),
    muted: Array.from(HEAPU8.subarray(muted, muted + channels), (m) => m !== 0),
    rows: UTF8ToString(rows).split('\n'),
    currentRow: current_row,
  });
});
EM_JS(void, js_pause_audio, (int paused), {
  const sound = Module.page.sound;
  if (sound) sound.pause(paused !== 0);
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
    // Dividing by 1000.0 keeps the fraction: 11111111 millihertz becomes 11111.111 Hz.
    js_play_audio(bytes, count, rate_millihertz / 1000.0, speaker_on ? 1 : 0);
}

void play_frames(const int16_t* samples, size_t frames, uint32_t rate_hz) {
    js_play_frames(samples, frames, double(rate_hz));
}

void show_status(const PageStatus& status) {
    std::string rows;  // one a line
    for (const std::string& row : status.rows) {
        rows += (rows.empty() ? "" : "\n") + row;
    }
    // `levels.size()` is the channel count for both arrays, so `muted` must hold at least as many
    // entries.
    js_show_status(status.line.c_str(), status.time.c_str(), status.order, status.orders,
                   status.volume, status.paused ? 1 : 0, status.levels.data(), status.muted.data(),
                   status.levels.size(), rows.c_str(), status.current_row);
}

void pause_audio(bool paused) {
    js_pause_audio(paused ? 1 : 0);
}

void frame_kept() {
    js_frame_kept();
}

void yield_to_page(double seconds) {
    // emscripten_sleep suspends the C++ stack while the event loop runs, so exported functions can
    // be called before it returns. The cast drops part milliseconds: 0.0167 s waits 16 ms.
    emscripten_sleep(unsigned(seconds * 1000));
}

bool stop_asked() {
    return js_stop_asked() != 0;
}

}  // namespace web
