// The live player's screen, laid out for any terminal size from 40x12 up: the header (title,
// file, place in the playlist; format, channels, samples, mixer), the position, the time with a
// progress bar, the channels' meters with their mute marks, the pattern view (or the sample
// list, or the keys) and the key line. Short of room it drops, in this order, the sample list
// beside the pattern, the pattern's channels (the view itself last), and then the meters; the
// time is never cut, and nothing wraps.
#pragma once
#include <cstddef>
#include <string>

#include "playback/live/status.h"
#include "playback/song_info.h"
#include "tools/dsmplay/live/canvas.h"

namespace dsmplay {

enum class ScreenView { kPattern, kSamples, kKeys };

struct ScreenState {
    const playback::SongInfo* info = nullptr;
    const playback::LiveStatus* status = nullptr;  // none before the song's first status
    std::string name;                              // the file's, as messages name it
    std::string mixer;                             // playback::mixer_text
    size_t song_number = 1;                        // from 1
    size_t song_count = 1;
    ScreenView view = ScreenView::kPattern;
    std::string message;   // shown on the key line instead of the keys while not empty
    bool unicode = false;  // block characters for the bars, else ASCII
};

void draw_screen(const ScreenState& state, Canvas& canvas);

}  // namespace dsmplay
