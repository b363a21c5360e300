// What the page lends the C++ side while a run goes on: its clock, the sound it plays, where the
// player's status goes, the yield to its event loop, and its request to stop. The page hands its
// hooks to the module through web/starfield_module.js, the one way the two meet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace web {

double host_seconds();  // the page's monotonic clock
// Sound handed to the worklet and not yet played; nothing when the page plays no sound.
std::optional<double> queued_audio_seconds();
// The card's bytes in the order it played them; `speaker_on` false: the worklet plays silence.
void play_audio(const uint8_t* bytes, size_t count, uint32_t rate_millihertz, bool speaker_on);
// Frames of the high-quality mix: interleaved left and right 16-bit samples.
void play_frames(const int16_t* samples, size_t frames, uint32_t rate_hz);
// What the player page shows of the song as it plays.
struct PageStatus {
    std::string line;  // dsmplay's status line
    std::string time;  // "1:23 / 3:05"
    int order = 0;     // of `orders`, as the song's file numbers them
    int orders = 0;
    int volume = 0;  // the global volume factor, 255 is full
    bool paused = false;
    std::vector<float> levels;      // per channel: its meter, 0 to 1
    std::vector<uint8_t> muted;     // per channel: 1 when muted
    std::vector<std::string> rows;  // the pattern view's rows, the current one among them
    int current_row = -1;           // its index in `rows`
};
void show_status(const PageStatus& status);
// The listener paused (true) or resumed: the sound falls silent at once and keeps what it holds.
void pause_audio(bool paused);
// Tells the page that a retrace's frame was kept: the show page draws the one heard by now.
void frame_kept();
// Gives the page's event loop the thread for `seconds`, then carries on where it left off.
void yield_to_page(double seconds);
// True once the page asked the running session to stop (the player page: another song).
bool stop_asked();

}  // namespace web
