/*
 * Turns each pan event of a song that came from a MOD into a channel place, in the same order;
 * other songs give an empty list.
 */
#include "playback/hq_places.h"

namespace playback {

std::vector<hq::ChannelPlace> hq_places(const import::ImportedSong& song) {
    std::vector<hq::ChannelPlace> places;
    if (song.from_mod) {
        for (const import::PanEvent& pan : song.from_mod->panning) {
            // Dividing by 255 maps 0 to 0.0, 51 to 0.2 and 255 to 1.0.
            places.push_back({.pattern = pan.pattern,
                              .row = pan.row,
                              .channel = pan.channel,
                              .position = float(pan.position) / 255.0f});
        }
    }
    return places;
}

}  // namespace playback
